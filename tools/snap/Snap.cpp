// zd-snap: draws one screen of the window, in a chosen state and at a chosen time, into a PNG,
// without a display. Time is virtual: the picture is the one the window shows that many seconds
// after the screen came up.
#include "SnapSession.h"

#include "kit/BackgroundRenderer.h"
#include "kit/BackgroundScene.h"
#include "shell/ContentView.h"
#include "shell/HeaderBar.h"

#include <QPainter>

namespace {

std::optional<zd::ZuveSection> sectionNamed(const QString& name)
{
    // Matches case-insensitively, either on the full name or on the name with its spaces removed,
    // so a label typed without spaces still matches. The first match in allSections() wins.
    for (const zd::ZuveSection s : zd::allSections())
        if (zd::sectionName(s).compare(name, Qt::CaseInsensitive) == 0
            || zd::sectionName(s).remove(u' ').compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

// The link in one of its states: "idle" (scanning stopped), "scanning", "connected", or
// "recent" (connected, then disconnected `age` seconds ago).
void driveLink(SnapSession& session, const QString& link, double age)
{
    zd::BluetoothManager& bt = session.bt();
    // Every link state starts with one second of settling; for scanning that is all.
    session.settle(1.0);
    if (link == u"scanning")
        return;
    if (link == u"idle") {
        bt.stopScan();
        session.settle(0.2);
        return;
    }
    // Takes the first listed device when there is one; otherwise connectSelected acts on whatever
    // selection already stands.
    if (!bt.devices().isEmpty())
        bt.select(bt.devices().first());
    bt.connectSelected();
    session.settle(1.0);
    // For recent, the link drops and half a second passes before scanning stops and `age` more
    // seconds pass. With the default 42, the picture is 42.5 s after the disconnect.
    if (link == u"recent") {
        bt.disconnect();
        session.settle(0.5);
        bt.stopScan();
        session.settle(age);
    }
}

} // namespace

int main(int argc, char** argv)
{
    SnapSession session(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a screen of ZireDozever into a PNG."));
    parser.addOptions({
        {QStringLiteral("screen"), QStringLiteral("main, reveal, vault, lock, header or background"), QStringLiteral("name"), QStringLiteral("main")},
        {QStringLiteral("section"), QStringLiteral("the section shown by the main screen"), QStringLiteral("label"), QStringLiteral("Live")},
        {QStringLiteral("link"), QStringLiteral("idle, scanning, connected or recent"), QStringLiteral("state"), QStringLiteral("scanning")},
        {QStringLiteral("age"), QStringLiteral("seconds since the link ended, for --link recent"), QStringLiteral("s"), QStringLiteral("42")},
        {QStringLiteral("t"), QStringLiteral("seconds after the screen came up"), QStringLiteral("s"), QStringLiteral("2")},
        {QStringLiteral("naive"), QStringLiteral("background only: draw it cell by cell, as the reference")},
    });
    session.parse(parser);
    const double t = parser.value(QStringLiteral("t")).toDouble();
    const QString screen = parser.value(QStringLiteral("screen"));

    if (screen == u"background") {
        // The image is sized in device pixels and tagged with the ratio, so painting in logical
        // units fills it at full resolution. For example, a ratio of 2 on 800×600 gives 1600×1200.
        const qreal ratio = qApp->devicePixelRatio();
        QImage picture(session.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        QPainter painter(&picture);
        // Both paths get the same size, time and 0.5, so the cell-by-cell picture and the
        // renderer's can be compared.
        if (parser.isSet(QStringLiteral("naive")))
            zd::background::drawScene(painter, session.size(), t, 0.5);
        else
            zd::background::BackgroundRenderer().draw(painter, session.size(), t, 0.5);
        painter.end();
        return session.save(picture);
    }

    // The link is driven before the window exists, so the window opens on a link already in the
    // chosen state.
    driveLink(session, parser.value(QStringLiteral("link")), parser.value(QStringLiteral("age")).toDouble());
    zd::ContentView window(session.bt(), session.clock);
    window.resize(session.size());
    window.show();
    // One pass of the event loop lets the shown window lay itself out before the shell is driven.
    QApplication::processEvents();
    zd::ShellState& shell = window.shell();
    // Only reveal skips startupDone and its two-second settle, so there --t counts from the window
    // coming up.
    if (screen != u"reveal") {
        shell.startupDone();
        session.settle(2.0);
    }
    // An unknown section label leaves the shell on whatever section it already shows.
    if (const auto section = sectionNamed(parser.value(QStringLiteral("section"))))
        shell.setSection(*section);
    // Vault and lock are reached by pressing the shell's controls after the section is set, so --t
    // then counts from that press.
    if (screen == u"vault")
        shell.severPressed();
    else if (screen == u"lock")
        shell.lockPressed();
    session.settle(t);
    if (screen == u"header") {
        auto* header = window.findChild<zd::HeaderBar*>();
        // When no HeaderBar is found, an empty image is passed to save.
        return session.save(header ? header->grab().toImage() : QImage());
    }
    return session.save(window.grab().toImage());
}
