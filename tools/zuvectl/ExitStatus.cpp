#include "ExitStatus.h"

#include "link/LinkError.h"

namespace zd::ctl {

QString statusName(ExitStatus status)
{
    switch (status) {
    case ExitStatus::Success: return QStringLiteral("success");
    case ExitStatus::Failed: return QStringLiteral("failed");
    case ExitStatus::BadArguments: return QStringLiteral("bad-arguments");
    case ExitStatus::NoBluetooth: return QStringLiteral("no-bluetooth");
    case ExitStatus::NoPuck: return QStringLiteral("no-puck");
    case ExitStatus::AmbiguousPuck: return QStringLiteral("ambiguous-puck");
    case ExitStatus::Rejected: return QStringLiteral("rejected");
    case ExitStatus::LinkLost: return QStringLiteral("link-lost");
    case ExitStatus::Interrupted: return QStringLiteral("interrupted");
    }
    return QStringLiteral("failed");
}

ExitStatus uploadFailureStatus(const QString& reason)
{
    // A refusal is the puck's own message after the step it refused; the link's own failures
    // carry the link's fixed descriptions instead.
    const QString begin = QStringLiteral("BEGIN: ");
    const QString end = QStringLiteral("END: ");
    QString answer;
    if (reason.startsWith(begin))
        answer = reason.mid(begin.size());
    else if (reason.startsWith(end))
        answer = reason.mid(end.size());
    else
        return ExitStatus::LinkLost; // "Stream: …", "No connection", "Connect failed", "Connect timed out"
    const QString linkOwn[] = {LinkError::ackTimeout().description, LinkError::disconnected().description,
                               LinkError::badJson().description, LinkError::cancelled().description};
    for (const QString& own : linkOwn)
        if (answer == own)
            return ExitStatus::LinkLost;
    return ExitStatus::Rejected;
}

} // namespace zd::ctl
