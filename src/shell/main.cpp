#include "CentralFactory.h"
#include "ContentView.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "kit/FrameClock.h"
#include "kit/Appearance.h"

#include <QApplication>
#include <QIcon>


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZireDozever"));
    // Ties the window to the installed launcher entry and icon (docks, window lists, Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(ZD_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZD_APP_ID)));
    zd::applyZuveAppearance();

    zd::SystemClock clock;
    zd::FrameClock frames(clock);
    zd::BluetoothManager bt(zd::makeApplicationCentral(clock), clock);
    zd::ContentView window(bt, clock);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
