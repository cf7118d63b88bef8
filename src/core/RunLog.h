#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <optional>

namespace zd {

// A file of this run's event log lines, kept with the logs of earlier runs: one file per start in
// a logs folder, named by the start's date and time ("2026-12-13_04-11-36.log"), the newest KEPT
// of them kept. Every disk access happens on a thread of its own, so a slow or full disk never
// holds up the window; lines are written in the order they were handed in, each as it comes.
// A log that cannot be written is said once on standard error, and the program runs on without it.
// The lines name the user's devices: the files (0600) and the folders (0700) are the user's alone,
// and a folder of ours an earlier run left open to others is narrowed.
class RunLog : public QObject {
    Q_OBJECT
public:
    static constexpr int KEPT = 20;

    // The program's own state: "$XDG_STATE_HOME/ZireDozever", or "~/.local/state/ZireDozever"
    // without one. It and everything the program makes in it are the user's alone (0700).
    static QString stateFolder();
    // "logs" in the state folder.
    static QString defaultFolder();
    // The log of the run being made, if one was made: what the desktop opens to show it.
    static RunLog* current();

    RunLog(QString folder, QDateTime startedAt, QObject* parent = nullptr);
    // Writes every line handed in before it returns.
    ~RunLog() override;

    // One line, with its newline, exactly as it went to standard output.
    void append(const QByteArray& line);

    // The file being written, once it is open; none before that and when it cannot be.
    std::optional<QString> path() const;

signals:
    // On the main thread, once the file is open.
    void opened(const QString& path);
    // Once, on the main thread, when the log cannot be written any more (or at all).
    void unwritable(const QString& reason);

private:
    class Writer;

    // Runs on the writer's thread.
    void setPath(const QString& path);

    QThread m_thread;
    Writer* m_writer;
    mutable QMutex m_mutex;
    std::optional<QString> m_path;
};

} // namespace zd
