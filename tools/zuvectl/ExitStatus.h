#pragma once

#include <QString>

namespace zd::ctl {

// What zuvectl's exit status tells a script; the manual page lists the same numbers. Each kind of
// failure has its own, so that a script can tell "try again later" (no puck, link lost) from
// "fix the call" (bad arguments, ambiguous puck) and from "the puck said no".
enum class ExitStatus : int {
    Success = 0,
    Failed = 1,        // anything else: a file that could not be saved, a damaged backup
    BadArguments = 2,
    NoBluetooth = 3,   // BlueZ is not running, no adapter, Bluetooth is off, not allowed
    NoPuck = 4,        // no puck in range, or none by the name or id asked for
    AmbiguousPuck = 5, // more than one puck in range and none named, or a name several carry
    Rejected = 6,      // the puck answered with a refusal
    LinkLost = 7,      // could not connect, the link ended, or the puck stopped answering
    Interrupted = 130, // Ctrl-C, as shells report a program ended by SIGINT
};

// A command's end other than success: the status and the words said on standard error.
struct Failure {
    ExitStatus status = ExitStatus::Failed;
    QString message;
};

// The name of a status in JSON events ("no-bluetooth", "rejected", …).
QString statusName(ExitStatus status);

// Which kind of failure a failed file's reason is, as the upload flow words it ("BEGIN: disk
// full" is the puck refusing; "Stream: Disconnected" and "BEGIN: ACK timeout" are the link).
ExitStatus uploadFailureStatus(const QString& reason);

} // namespace zd::ctl
