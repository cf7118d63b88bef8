// zd-snap: draws one screen of the window, in a chosen state and at a chosen time, into a PNG,
// without a display. Time is virtual: the picture is the one the window shows that many seconds
// after the screen came up.
#include "core/VirtualClock.h"
#include "link/BluetoothManager.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"
#include "shell/ContentView.h"
#include "shell/HeaderBar.h"
#include "kit/BackgroundRenderer.h"
#include "kit/BackgroundScene.h"
#include "kit/FrameClock.h"
#include "kit/Appearance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// Matches the shown label, ignoring case, as written or with its spaces taken out: "AI Modules"
// and "aimodules" both give Modules. No translator is installed here, so the labels are the
// English source texts.
std::optional<zd::ZuveSection> sectionNamed(const QString& name)
{
    for (const zd::ZuveSection s : zd::allSections())
        if (zd::sectionLabel(s).compare(name, Qt::CaseInsensitive) == 0
            || zd::sectionLabel(s).remove(u' ').compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

// Thirty steps per virtual second: 2.0 gives 60 steps of 1/30 s. Under 1/30 s the step count is 0
// and the clock does not move. Pending events are handled once, after the last step.
void settle(zd::VirtualClock& clock, double seconds)
{
    // Small steps, so that time-driven widgets and fades see time pass as they would on screen.
    const int steps = int(seconds * 30);
    for (int i = 0; i < steps; ++i)
        clock.advance(seconds / steps);
    QApplication::processEvents();
}

// The link in one of its states: "idle" (scanning stopped), "scanning", "connected", or
// "recent" (connected, then disconnected `age` seconds ago).
void driveLink(zd::BluetoothManager& bt, zd::VirtualClock& clock, const QString& link, double age)
{
    // A virtual second first lets the manager see the simulated pucks; "scanning" then needs
    // nothing more.
    settle(clock, 1.0);
    if (link == u"scanning")
        return;
    if (link == u"idle") {
        bt.stopScan();
        settle(clock, 0.2);
        return;
    }
    // The first device listed is chosen; when none was found, connectSelected runs without a
    // selection.
    if (!bt.devices().isEmpty())
        bt.select(bt.devices().first());
    bt.connectSelected();
    settle(clock, 1.0);
    // After disconnecting, the scan is stopped and `age` virtual seconds pass, so the screen shows
    // a link that ended that long ago.
    if (link == u"recent") {
        bt.disconnect();
        settle(clock, 0.5);
        bt.stopScan();
        settle(clock, age);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication exists, which reads it to pick a platform that needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zd::applyZuveAppearance();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a screen of ZireDozever into a PNG."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("screen"), QStringLiteral("main, reveal, vault, lock, header or background"), QStringLiteral("name"), QStringLiteral("main")},
        {QStringLiteral("section"), QStringLiteral("the section shown by the main screen"), QStringLiteral("label"), QStringLiteral("Live")},
        {QStringLiteral("link"), QStringLiteral("idle, scanning, connected or recent"), QStringLiteral("state"), QStringLiteral("scanning")},
        {QStringLiteral("age"), QStringLiteral("seconds since the link ended, for --link recent"), QStringLiteral("s"), QStringLiteral("42")},
        {QStringLiteral("t"), QStringLiteral("seconds after the screen came up"), QStringLiteral("s"), QStringLiteral("2")},
        {QStringLiteral("size"), QStringLiteral("window size"), QStringLiteral("WxH"), QStringLiteral("1280x800")},
        {QStringLiteral("naive"), QStringLiteral("background only: draw it cell by cell, as the reference")},
        {QStringLiteral("out"), QStringLiteral("the PNG to write"), QStringLiteral("file"), QStringLiteral("snap.png")},
    });
    parser.process(app);
    // "1280x800" gives 1280 by 800; a missing or non-numeric part becomes 0, e.g. "1280" gives
    // 1280x0, and a zero-height background image is null and ends in the error below.
    const QStringList wh = parser.value(QStringLiteral("size")).split(u'x');
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    const double t = parser.value(QStringLiteral("t")).toDouble();
    const QString screen = parser.value(QStringLiteral("screen"));
    const QString out = parser.value(QStringLiteral("out"));

    zd::VirtualClock clock;
    zd::FrameClock frames(clock);
    QImage picture;

    // The background alone is drawn straight into the image, with no window or link; the naive and
    // the fast renderer get the same arguments, so their pictures can be compared.
    if (screen == u"background") {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        if (parser.isSet(QStringLiteral("naive")))
            zd::background::drawScene(painter, size, t, 0.5);
        else
            zd::background::BackgroundRenderer().draw(painter, size, t, 0.5);
    } else {
        zd::sim::SimWorld world(clock);
        world.addPuck(QStringLiteral("Zuve Puck Pearl"), -52);
        world.addPuck(QStringLiteral("Zuve Puck Onyx"), -61);
        zd::BluetoothManager bt(world.makeCentral(), clock);
        // The link reaches its state before the window is made, so the window opens on it.
        driveLink(bt, clock, parser.value(QStringLiteral("link")), parser.value(QStringLiteral("age")).toDouble());

        zd::ContentView window(bt, clock);
        window.resize(size);
        window.show();
        QApplication::processEvents();
        zd::ShellState& shell = window.shell();
        // Every screen but reveal passes the start-up screen and gets two virtual seconds to
        // settle before the section is set or anything is pressed.
        if (screen != u"reveal") {
            shell.startupDone();
            settle(clock, 2.0);
        }
        if (const auto section = sectionNamed(parser.value(QStringLiteral("section"))))
            shell.setSection(*section);
        if (screen == u"vault")
            shell.severPressed();
        else if (screen == u"lock")
            shell.lockPressed();
        // The picture is the window as it stands `t` virtual seconds after that.
        settle(clock, t);
        picture = window.grab().toImage();
        // The header screen keeps only the header bar's own picture; without one the picture is
        // null.
        if (screen == u"header") {
            auto* header = window.findChild<zd::HeaderBar*>();
            picture = header ? header->grab().toImage() : QImage();
        }
    }
    // Exit 1 when nothing was drawn or the file could not be written; on success the path is
    // printed.
    if (picture.isNull() || !picture.save(out)) {
        std::fprintf(stderr, "zd-snap: nothing written to %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
