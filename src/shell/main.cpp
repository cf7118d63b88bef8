#include "CentralFactory.h"
#include "CommandLine.h"
#include "ContentView.h"
#include "OpenFiles.h"
#include "ShellState.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "ZuveSection.h"

#include "core/Clock.h"
#include "core/FirstFrame.h"
#include "core/InterruptWatch.h"
#include "core/RunLog.h"
#include "link/BluetoothManager.h"
#include "kit/FrameClock.h"
#include "kit/Appearance.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveBackground.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {
// For the measuring scripts on a display they cannot click on (a headless Wayland compositor):
// ZD_OPEN_SECTION=<label> goes past the start-up screen to that section, and
// ZD_MINIMISE_AFTER=<seconds> minimises the window then, as a desktop's minimise button would.
void openForMeasuring(zd::ContentView& window)
{
    const QString label = qEnvironmentVariable("ZD_OPEN_SECTION");
    for (const zd::ZuveSection section : zd::allSections())
        if (!label.isEmpty() && zd::sectionName(section).compare(label, Qt::CaseInsensitive) == 0) {
            window.shell().startupDone();
            window.shell().setSection(section);
        }
    bool ok = false;
    const double after = qEnvironmentVariable("ZD_MINIMISE_AFTER").toDouble(&ok);
    if (ok)
        QTimer::singleShot(int(after * 1000), &window, &QWidget::showMinimized);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZireDozever"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));
    if (const std::optional<int> answered = zd::CommandLine::answerWithoutWindow(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    // Before any widget or model text is made: texts are translated when they are set.
    zd::installTranslations(app, QLocale::system());
    zd::CommandLine command;
    if (command.parse(QApplication::arguments(), QDir::currentPath()) != zd::CommandLine::Outcome::Run) {
        std::fprintf(stderr, "zire-dozever: %s\nTry 'zire-dozever --help'.\n", qPrintable(command.errorText()));
        return 2;
    }
    // Ties the window to the installed launcher entry and icon (docks, window lists, Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(ZD_APP_ID));
    // The first frame draws no text: the fonts (and with them the system's font configuration,
    // the largest piece of work before that frame) are loaded before the second.
    zd::whenFirstFrameIsOut(&app, zd::ZuveFonts::registerFonts);
    // Looking the icon up reads the icon themes' indexes, which took longer than anything else
    // before the first frame; the window gets its icon a moment after it shows.
    zd::whenFirstFrameIsOut(&app, [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZD_APP_ID))); });

    // A signal to end quits as closing the window does: what main() made is taken down in order,
    // which ends the upload, the link and the scan, and lets go of the lock and socket. Watched
    // before the lock is taken, so that a signal that comes as soon as the socket exists is not
    // the default one that kills the program and leaves them behind; it is read once the window's
    // event loop runs.
    zd::InterruptWatch interrupts;
    QObject::connect(&interrupts, &zd::InterruptWatch::interruptRequested, &app, &QCoreApplication::quit);

    // Before anything is shown or logged: a second start only hands its files to the running
    // window and brings it forward.
    zd::SingleInstance instance(zd::SingleInstance::defaultFolder());
    switch (instance.claim(command.files())) {
    case zd::SingleInstance::Claim::First:
        break;
    case zd::SingleInstance::Claim::HandedOver:
        return 0;
    case zd::SingleInstance::Claim::NoAnswer:
        std::fprintf(stderr, "ZireDozever is already running but does not answer; close it and start again\n");
        return 1;
    }
    zd::applyZuveStyle();

    zd::SystemClock clock;
    zd::RunLog runLog(zd::RunLog::defaultFolder(), clock.now().toLocalTime());
    zd::FrameClock frames(clock);
    zd::BluetoothManager bt(zd::makeApplicationCentral(clock), clock);
    QObject::connect(&bt, &zd::BluetoothManager::eventLogged, &runLog, &zd::RunLog::append);
    zd::ContentView window(bt, clock);
    QObject::connect(&instance, &zd::SingleInstance::raiseRequested, &window, [&window] { zd::bringToFront(window); });
    QObject::connect(&instance, &zd::SingleInstance::filesRequested, &window,
                     [&window, &bt](const QStringList& files) { zd::queueFilesForUpload(window.shell(), bt, files); });
    zd::queueFilesForUpload(window.shell(), bt, command.files());
    window.resize(1280, 800);
    // The start-up screen fades in from black: its first frame needs no more than the scene's fill.
    window.background()->setPlainFirstFrame(true);
    window.show();
    openForMeasuring(window);
    return app.exec();
}
