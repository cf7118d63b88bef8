#pragma once

#include "ExitStatus.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace zd::ctl {

class PuckSession;

// The commands, each in a file of its own. Each ends with the puck let go, and gives its failure
// if it did not succeed.
QCoro::Task<std::optional<Failure>> runScan(PuckSession& session);
QCoro::Task<std::optional<Failure>> runUpload(PuckSession& session);
QCoro::Task<std::optional<Failure>> runBackup(PuckSession& session);
QCoro::Task<std::optional<Failure>> runAsk(PuckSession& session);
QCoro::Task<std::optional<Failure>> runTelemetry(PuckSession& session);

} // namespace zd::ctl
