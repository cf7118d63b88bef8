#include "RunLog.h"

#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <cstdio>

namespace zd {

namespace {

RunLog* g_current = nullptr;

// The names of the run logs in `dir`, newest first: their date-time names sort as they were made.
QStringList runLogNames(const QDir& dir)
{
    return dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name | QDir::Reversed);
}

} // namespace

// Lives on the log's thread and does all its disk work there.
class RunLog::Writer : public QObject {
public:
    Writer(RunLog& log) : m_log(log) {}

    void open(const QString& folder, const QString& ownFrom, const QDateTime& startedAt)
    {
        QDir dir(folder);
        if (!makePrivateFolder(folder, ownFrom)) {
            fail(QStringLiteral("cannot make the folder ") + folder + QStringLiteral(" private to this user"));
            return;
        }
        // Two starts within one second get "_02", "_03", … after the time.
        const QString base = startedAt.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        for (int n = 1; n < 100 && !m_file.isOpen(); ++n) {
            m_file.setFileName(dir.filePath(n == 1 ? base + QStringLiteral(".log")
                                                   : base + QStringLiteral("_%1.log").arg(n, 2, 10, QLatin1Char('0'))));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
                break;
            if (!m_file.exists()) {
                fail(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
                return;
            }
        }
        if (!m_file.isOpen()) {
            fail(QStringLiteral("no free name for a log in ") + folder);
            return;
        }
        // Lines name the user's devices: the log is theirs alone.
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_log.setPath(m_file.fileName());
        const QStringList names = runLogNames(dir);
        for (qsizetype i = KEPT; i < names.size(); ++i)
            dir.remove(names[i]);
    }

    void write(const QByteArray& line)
    {
        if (!m_file.isOpen())
            return;
        if (m_file.write(line) != line.size()) {
            fail(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
            m_file.close();
        }
    }

private:
    void fail(const QString& reason)
    {
        const QByteArray text = "ZireDozever: the run's log cannot be written (" + reason.toLocal8Bit()
            + "); the program runs on without it\n";
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        std::fflush(stderr);
        QMetaObject::invokeMethod(&m_log, [log = &m_log, reason] { emit log->unwritable(reason); }, Qt::QueuedConnection);
    }

    RunLog& m_log;
    QFile m_file;
};

QString RunLog::stateFolder()
{
    // A relative path is no XDG folder: XDG counts such a setting as unset.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString root = QDir::isAbsolutePath(state) ? state : QDir::homePath() + QStringLiteral("/.local/state");
    return root + QStringLiteral("/ZireDozever");
}

QString RunLog::defaultFolder()
{
    return stateFolder() + QStringLiteral("/logs");
}

RunLog* RunLog::current()
{
    return g_current;
}

RunLog::RunLog(QString folder, QDateTime startedAt, QObject* parent) : QObject(parent), m_writer(new Writer(*this))
{
    m_thread.setObjectName(QStringLiteral("RunLog"));
    m_writer->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
    // Inside the program's state folder, that folder is ours as well; anywhere else, only the
    // logs folder is.
    const QString state = QDir::cleanPath(stateFolder());
    const QString ownFrom = QDir::cleanPath(folder).startsWith(state + QLatin1Char('/')) ? state : folder;
    QMetaObject::invokeMethod(
        m_writer,
        [writer = m_writer, folder = std::move(folder), ownFrom, startedAt] { writer->open(folder, ownFrom, startedAt); },
        Qt::QueuedConnection);
    g_current = this;
}

RunLog::~RunLog()
{
    if (g_current == this)
        g_current = nullptr;
    // Everything handed in before is written by the time this returns.
    QMetaObject::invokeMethod(m_writer, [] {}, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_writer;
}

void RunLog::append(const QByteArray& line)
{
    QMetaObject::invokeMethod(m_writer, [writer = m_writer, line] { writer->write(line); }, Qt::QueuedConnection);
}

void RunLog::setPath(const QString& path)
{
    {
        const QMutexLocker lock(&m_mutex);
        m_path = path;
    }
    QMetaObject::invokeMethod(this, [this, path] { emit opened(path); }, Qt::QueuedConnection);
}

std::optional<QString> RunLog::path() const
{
    const QMutexLocker lock(&m_mutex);
    return m_path;
}

} // namespace zd
