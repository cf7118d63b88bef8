#include "CentralFactory.h"
#include "ContentView.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "shell/theme/FrameClock.h"
#include "shell/theme/ZuveFonts.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {
// Dark throughout, whatever the desktop's colour scheme.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(3, 3, 5));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(12, 12, 16));
    p.setColor(QPalette::AlternateBase, QColor(20, 20, 26));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(24, 24, 30));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(255, 176, 71));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, QColor(20, 20, 26));
    p.setColor(QPalette::ToolTipText, Qt::white);
    return p;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZireDozever"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
    zd::ZuveFonts::registerFonts();

    zd::SystemClock clock;
    zd::FrameClock frames(clock);
    zd::BluetoothManager bt(zd::makeApplicationCentral(clock), clock);
    zd::ContentView window(bt, clock);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
