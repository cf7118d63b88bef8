#pragma once

#include "ExitStatus.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace zd::ctl {

enum class Command { Scan, Upload, Backup, Ask, Telemetry };

// One run of zuvectl as its command line asks for it.
struct CtlRequest {
    Command command = Command::Scan;
    bool json = false;    // one JSON object per event on standard output
    bool verbose = false; // the link's own event log on standard error
    double seconds = 3.0; // how long to listen for pucks before choosing one
    std::optional<QString> puck; // a name or an id (whole, or its first characters)
    QStringList files;           // upload: absolute paths, in the order given
    QString outDir;              // backup: where it is saved; empty for the user's backup folder
    QString question;            // ask
    QString audioPath;           // ask: where a spoken answer goes; empty for none wanted
    bool follow = false;         // telemetry: every sample until stopped, not just the first
};

// What to print instead of running anything: help or the version on standard output with
// status 0, or what is wrong with the arguments on standard error with BadArguments.
struct CtlText {
    QString text;
    ExitStatus status = ExitStatus::Success;
};

// Reads the command line (arguments[0] is the program).
std::variant<CtlRequest, CtlText> parseArguments(const QStringList& arguments);

} // namespace zd::ctl
