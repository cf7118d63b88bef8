/*
 * Takes a backup from request to checked file. request sends the puck a backup message.
 * handleBackup then reads frames: a control frame with "n" starts afresh with the announced size,
 * data frames append to the spool and advance progress, and a control frame with "end" saves the
 * spool and hands the file to the checker. The checker's result comes back through checked into
 * check. linkEnded fails a backup that is still backing.
 */
#include "BackupChannel.h"

#include "ArchiveCheck.h"
#include "PuckFrames.h"
#include "PuckJson.h"

#include "core/Clock.h"

namespace zd {

namespace {
const QString BACKING = QStringLiteral("backing");
}

BackupChannel::BackupChannel(Clock& clock, std::function<bool(const QByteArray&)> send, QObject* parent)
    : QObject(parent), m_clock(clock), m_send(std::move(send))
{
    // The path is ignored because the checker emits only the latest check's result, which is for
    // the archive just saved.
    connect(&m_checker, &BackupChecker::checked, this, [this](const QString&, const ArchiveCheck& result) {
        if (result.intact)
            setCheck({BackupCheck::State::Intact, result.files, {}});
        else
            setCheck({BackupCheck::State::Damaged, 0, result.problem});
    });
}

void BackupChannel::setCheck(BackupCheck check)
{
    // An unchanged check emits nothing.
    if (check == m_check)
        return;
    m_check = std::move(check);
    emit checkChanged();
}

void BackupChannel::set(double progress, const QString& status)
{
    // Both signals are emitted on every call, even when a value did not change.
    m_progress = progress;
    emit progressChanged();
    m_status = status;
    emit statusChanged();
}

void BackupChannel::setFolder(const QString& folder)
{
    m_folder = folder;
    m_received.setFolder(folder);
}

QString BackupChannel::folder() const
{
    // Without a folder set, the default is looked up again on each call.
    return m_folder.value_or(backupFolderPath());
}

void BackupChannel::request()
{
    const std::optional<QByteArray> request = encodePuckMessage({{QStringLiteral("backup"), 1}});
    // The status changes only when the message could be encoded and send reports a puck to write
    // to.
    if (request && m_send(*request))
        set(0, BACKING);
}

void BackupChannel::handleBackup(const QByteArray& value)
{
    const std::optional<PuckFrame> frame = splitPuckFrame(value);
    if (!frame)
        return;
    if (!frame->control) {
        m_received.append(frame->payload.data(), frame->payload.size());
        // Progress moves only once a size of at least 1 was announced, which also avoids dividing
        // by zero. It is capped at 1, and 3000 bytes of 12000 gives 0.25.
        if (m_expected >= 1) {
            m_progress = std::min(1.0, double(m_received.size()) / double(m_expected));
            emit progressChanged();
        }
        return;
    }
    if (!frame->object)
        return;
    // An announcement drops anything already spooled and starts a new backup.
    if (const std::optional<qint64> announced = exactInteger(frame->object->value(QLatin1String("n")))) {
        m_received.clear();
        m_expected = *announced;
        set(0, BACKING);
        return;
    }
    if (!frame->object->contains(QLatin1String("end")))
        return;
    const auto saved = m_received.save(folder(), m_clock.now().toSecsSinceEpoch());
    if (const auto* failure = std::get_if<BackupSaveError>(&saved)) {
        emit saveFailed(failure->reason);
        set(m_progress, QStringLiteral("failed"));
        return;
    }
    const QString& path = std::get<QString>(saved);
    m_lastBackupURL = QUrl::fromLocalFile(path);
    emit lastBackupURLChanged();
    set(1.0, QStringLiteral("done"));
    // The state is Checking before the checker starts, so the text never shows a previous
    // archive's result for this one.
    setCheck({BackupCheck::State::Checking, 0, {}});
    m_checker.check(path);
}

void BackupChannel::linkEnded()
{
    // Only a backup in progress is failed; one that is done or has already failed is left as it
    // is.
    if (m_status != BACKING)
        return;
    m_received.clear();
    set(m_progress, QStringLiteral("failed"));
}

} // namespace zd
