/*
 * Turns a check into a line of text, and runs archive checks on a worker thread. check stops any
 * running check, then starts a thread that reads the archive and posts its result back to this
 * object. A number handed to each check lets only the latest one's result be emitted.
 */
#include "BackupCheck.h"

#include "ArchiveCheck.h"

#include <QCoreApplication>
#include <QThread>

namespace zd {

QString backupCheckText(const BackupCheck& check)
{
    switch (check.state) {
    case BackupCheck::State::None:
        return {};
    case BackupCheck::State::Checking:
        return QCoreApplication::translate("Link", "Checking backup…");
    case BackupCheck::State::Intact:
        // The singular and the plural are separate strings so that each can be translated whole.
        return check.files == 1 ? QCoreApplication::translate("Link", "Holds 1 file") : QCoreApplication::translate("Link", "Holds %1 files").arg(check.files);
    case BackupCheck::State::Damaged:
        return QCoreApplication::translate("Link", "Damaged (%1) — file kept").arg(check.problem);
    }
    // This is reached only with a state outside the listed enumerators.
    return {};
}

BackupChecker::BackupChecker(QObject* parent) : QObject(parent) {}

BackupChecker::~BackupChecker()
{
    // The worker is stopped and waited for, so it never runs past this object's life.
    stopRunning();
}

void BackupChecker::stopRunning()
{
    if (!m_thread)
        return;
    // checkTarGz tests the flag before each read, so the wait lasts at most until the read in hand
    // is processed.
    m_stop->store(true);
    m_thread->wait();
    m_thread.reset();
}

void BackupChecker::check(const QString& path)
{
    stopRunning();
    // Each check takes a new number, so any earlier check's result fails the comparison when it is
    // delivered.
    const quint64 number = ++m_lastCheck;
    // Each check gets a fresh flag. The thread holds its own shared copy, so the flag outlives a
    // later reset.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_thread.reset(QThread::create([this, path, number, stop = m_stop] {
        const ArchiveCheck result = checkTarGz(path, *stop);
        // Queued to this object: dropped with it, and never delivered for a check replaced since
        // (a stopped check's result among them).
        QMetaObject::invokeMethod(
            this,
            [this, path, number, result] {
                if (number == m_lastCheck)
                    emit checked(path, result);
            },
            Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("BackupChecker"));
    // The check runs at low priority.
    m_thread->start(QThread::LowPriority);
}

} // namespace zd
