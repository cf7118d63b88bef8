#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace zd {

struct ArchiveCheck;

// Where reading the last saved backup back stands.
struct BackupCheck {
    enum class State { None, Checking, Intact, Damaged };
    State state = State::None;
    int files = 0;   // when intact
    QString problem; // when damaged

    friend bool operator==(const BackupCheck&, const BackupCheck&) = default;
};

// The check's line for the backup tile: nothing before the first saved backup, "Checking backup…",
// "Holds 1 file" / "Holds 12 files", or "Damaged (bad CRC) — file kept".
QString backupCheckText(const BackupCheck& check);

// Reads saved archives back on a worker thread, one at a time: a new check stops the one before,
// whose result is never reported.
class BackupChecker : public QObject {
    Q_OBJECT
public:
    explicit BackupChecker(QObject* parent = nullptr);
    // Stops a check in progress after the block it is reading, and waits for it.
    ~BackupChecker() override;

    void check(const QString& path);

signals:
    // On the main thread, for the archive last handed to check().
    void checked(const QString& path, const zd::ArchiveCheck& result);

private:
    void stopRunning();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_stop;
    quint64 m_lastCheck = 0;
};

} // namespace zd
