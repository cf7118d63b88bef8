#include "CentralFactory.h"
#include "ContentView.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "kit/FrameClock.h"
#include "kit/Appearance.h"

#include <QApplication>


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZireDozever"));
    zd::applyZuveAppearance();

    zd::SystemClock clock;
    zd::FrameClock frames(clock);
    zd::BluetoothManager bt(zd::makeApplicationCentral(clock), clock);
    zd::ContentView window(bt, clock);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
