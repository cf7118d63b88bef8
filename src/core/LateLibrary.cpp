#include "LateLibrary.h"

#include "FirstFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <mutex>

Q_LOGGING_CATEGORY(lateLibraryLog, "zd.modules", QtWarningMsg)

namespace zd {

namespace {

QString moduleFile(const QString& name)
{
    const QString file = name + QStringLiteral(".so");
    const QDir besideProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/" ZD_MODULE_FOLDER));
    if (besideProgram.exists(file))
        return besideProgram.filePath(file);
    return QDir(QStringLiteral(ZD_BUILD_MODULE_FOLDER)).filePath(file);
}

} // namespace

struct LateLibrary::State {
    QLibrary library;
    std::once_flag once;
    mutable QMutex mutex;
    QString error;

    // On whichever thread asks first; a second asker waits here until the first is done.
    bool load()
    {
        std::call_once(once, [this] {
            const bool ok = library.load();
            QMutexLocker lock(&mutex);
            if (ok) {
                qCDebug(lateLibraryLog, "loaded %s", qPrintable(library.fileName()));
            } else {
                error = library.errorString();
                qCWarning(lateLibraryLog, "could not load %s: %s", qPrintable(library.fileName()), qPrintable(error));
            }
        });
        return library.isLoaded();
    }
};

LateLibrary::LateLibrary(const QString& name) : m_state(std::make_shared<State>())
{
    m_state->library.setFileName(moduleFile(name));
    // Everything the library needs from the program is bound as it loads: a symbol the program
    // lacks fails the load, with its name, rather than the call that first needs it.
    m_state->library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

LateLibrary::~LateLibrary() = default;

void LateLibrary::whenLoaded(QObject* context, std::function<void(bool)> loaded)
{
    whenFirstFrameIsOut(context, [state = m_state, context = QPointer<QObject>(context), loaded = std::move(loaded)] {
        QThreadPool::globalInstance()->start([state, context, loaded] {
            const bool ok = state->load();
            if (context)
                QMetaObject::invokeMethod(context.data(), [loaded, ok] { loaded(ok); }, Qt::QueuedConnection);
        });
    });
}

QFunctionPointer LateLibrary::resolve(const char* symbol)
{
    if (!m_state->load())
        return nullptr;
    return m_state->library.resolve(symbol);
}

QString LateLibrary::errorString() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->error;
}

} // namespace zd
