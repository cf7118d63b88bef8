#include "CentralFactory.h"
#include "ContentView.h"
#include "SingleInstance.h"

#include "core/Clock.h"
#include "core/RunLog.h"
#include "link/BluetoothManager.h"
#include "kit/FrameClock.h"
#include "kit/Appearance.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZireDozever"));
    // Ties the window to the installed launcher entry and icon (docks, window lists, Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(ZD_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZD_APP_ID)));

    // Before anything is shown or logged: a second start only brings the running window forward.
    zd::SingleInstance instance(zd::SingleInstance::defaultFolder());
    switch (instance.claim()) {
    case zd::SingleInstance::Claim::First:
        break;
    case zd::SingleInstance::Claim::HandedOver:
        return 0;
    case zd::SingleInstance::Claim::NoAnswer:
        std::fprintf(stderr, "ZireDozever is already running but does not answer; close it and start again\n");
        return 1;
    }

    zd::applyZuveAppearance();

    zd::SystemClock clock;
    zd::RunLog runLog(zd::RunLog::defaultFolder(), clock.now().toLocalTime());
    zd::FrameClock frames(clock);
    zd::BluetoothManager bt(zd::makeApplicationCentral(clock), clock);
    QObject::connect(&bt, &zd::BluetoothManager::eventLogged, &runLog, &zd::RunLog::append);
    zd::ContentView window(bt, clock);
    QObject::connect(&instance, &zd::SingleInstance::raiseRequested, &window, [&window] { zd::bringToFront(window); });
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
