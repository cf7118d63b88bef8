// zuvectl backup: the window's backup (BackupChannel), saved and read back as the window does;
// the saved path and what reading it back found.
#include "Commands.h"
#include "PuckSession.h"

#include "link/BackupCheck.h"

#include <QDir>

namespace zd::ctl {

namespace {
constexpr double STALL_PATIENCE = 20.0; // seconds without a byte before a backup is given up
constexpr double CHECK_PATIENCE = 600.0;  // reading a large archive back on a slow disk
} // namespace

QCoro::Task<std::optional<Failure>> runBackup(PuckSession& session)
{
    BluetoothManager& bt = session.link();
    CtlOutput& out = session.output();
    // The folder is set before the puck is found, so the backup channel saves into it from the
    // start.
    if (!session.request().outDir.isEmpty())
        bt.backup().setFolder(QDir(session.request().outDir).absolutePath());

    auto finding = session.findPuck();
    const std::variant<ZuveDevice, Failure> found = co_await finding;
    if (const Failure* failure = std::get_if<Failure>(&found))
        co_return *failure;
    const ZuveDevice puck = std::get<ZuveDevice>(found);
    // Ready only once the backup characteristic is known.
    auto connecting = session.connect(puck, [&bt] { return bt.backupChar().has_value(); });
    if (std::optional<Failure> failure = co_await connecting)
        co_return failure;

    std::optional<QString> saveFailure;
    QObject watch;
    // Remembers the latest reason the channel gave for failing to save.
    QObject::connect(&bt.backup(), &BackupChannel::saveFailed, &watch, [&saveFailure](const QString& why) { saveFailure = why; });
    bt.requestBackup();
    out.event(QStringLiteral("backing-up"), PuckSession::puckJson(puck),
              QStringLiteral("Backing up %1…").arg(PuckSession::shownName(puck.name)));
    // The backup has ended when its status leaves "backing" or the peripheral is gone.
    const auto ended = [&bt] { return bt.backupStatus() != QLatin1String("backing") || !bt.peripheral(); };
    // A backup takes as long as it takes while bytes arrive; a puck that stops sending is given up.
    bool stalled = false;
    // Each round waits up to STALL_PATIENCE for the progress to move from its value at the start
    // of the round. If progress stays at 0.4 for 20 seconds, the backup counts as stalled.
    while (!ended() && !session.stop().stopRequested()) {
        const double seen = bt.backupProgress();
        auto moving = session.waitUntil([&bt, &ended, seen] { return ended() || bt.backupProgress() != seen; }, STALL_PATIENCE);
        // A false result counts as a stall only when no stop was requested; after a stop, the loop
        // condition ends the loop instead.
        if (!co_await moving && !session.stop().stopRequested()) {
            stalled = true;
            break;
        }
    }
    // Failures are reported in this order: interrupt, stall, save failure, then a link that ended.
    if (bt.backupStatus() != QLatin1String("done")) {
        auto release = session.disconnect();
        co_await release;
        if (session.stop().stopRequested())
            co_return PuckSession::interrupted();
        if (stalled)
            co_return Failure{ExitStatus::LinkLost, QStringLiteral("Backup failed — %1 stopped sending.").arg(puck.name)};
        if (saveFailure)
            co_return Failure{ExitStatus::Failed, QStringLiteral("Backup failed — ") + *saveFailure};
        co_return Failure{ExitStatus::LinkLost,
                          QStringLiteral("Backup failed — the link to %1 ended before the archive was whole.").arg(puck.name)};
    }
    auto release = session.disconnect();
    co_await release;

    const QString path = bt.lastBackupURL()->toLocalFile();
    // Waits up to CHECK_PATIENCE for the read-back to finish; if it is still checking after that,
    // the result is reported as unchecked.
    auto checking = session.waitUntil([&bt] { return bt.backup().check().state != BackupCheck::State::Checking; }, CHECK_PATIENCE);
    co_await checking;
    const BackupCheck& check = bt.backup().check();
    QJsonObject saved{{QStringLiteral("path"), path}};
    // Intact adds the file count, Damaged adds the problem, and the other states add only
    // "unchecked".
    switch (check.state) {
    case BackupCheck::State::Intact:
        saved.insert(QStringLiteral("check"), QStringLiteral("intact"));
        saved.insert(QStringLiteral("files"), check.files);
        break;
    case BackupCheck::State::Damaged:
        saved.insert(QStringLiteral("check"), QStringLiteral("damaged"));
        saved.insert(QStringLiteral("problem"), check.problem);
        break;
    case BackupCheck::State::None:
    case BackupCheck::State::Checking: saved.insert(QStringLiteral("check"), QStringLiteral("unchecked")); break;
    }
    out.event(QStringLiteral("saved"), saved, QStringLiteral("Saved %1\n%2").arg(path, backupCheckText(check)));
    if (session.stop().stopRequested())
        co_return PuckSession::interrupted();
    // A damaged archive is still saved and reported above, but the command exits with Failed.
    if (check.state == BackupCheck::State::Damaged)
        co_return Failure{ExitStatus::Failed, backupCheckText(check)};
    co_return std::nullopt;
}

} // namespace zd::ctl
