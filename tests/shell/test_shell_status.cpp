// What the window shows of the link: the header chip's label, emphasis and colour across the
// 300-second boundary, the sidebar footer's dot and event line, and the head-cut event text.
#include "LinkFixture.h"
#include "Painted.h"

#include "shell/ContentView.h"
#include "kit/ClampedText.h"
#include "kit/PeerLabel.h"
#include "shell/HeaderBar.h"
#include "shell/LinkStatus.h"
#include "shell/Sidebar.h"
#include "kit/FrameClock.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

using namespace zd;
using Kind = LinkState::Kind;

class ShellStatusTest : public QObject {
    Q_OBJECT

private slots:
    void headerChipFollowsTheLink_data();
    void headerChipFollowsTheLink();
    void chipAgeAdvancesEverySecond();
    void footerDotFollowsTheState_data();
    void footerDotFollowsTheState();
    void sidebarFooterShowsStateAndLatestEvent();
    void longEventTextIsCutAtItsHead();
    void sidebarFooterPaintsAtMostTwoLines();
};

// Connects to a puck, then (for an idle age) disconnects and lets `idleFor` seconds pass.
void ShellStatusTest::headerChipFollowsTheLink_data()
{
    // Connects to a puck, then (for an idle age) disconnects and lets `idleFor` seconds pass.
    QTest::addColumn<bool>("connect");
    QTest::addColumn<double>("idleFor"); // negative: stay connected
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("emphasis");
    QTest::addColumn<QColor>("colour");

    const QColor green = ZuveTheme::okGreen();
    const QColor amber = ZuveTheme::warnAmber();
    const QColor faint = ZuveTheme::textFaint();
    // Only a connection, or an idle time under 300 s, names the puck. At 299 s the chip reads "4
    // min", so whole minutes are not rounded up. From 300 s on, it reads as if no puck had been
    // connected.
    QTest::newRow("never connected") << false << -1.0 << "No puck connected" << false << faint;
    QTest::newRow("connected") << true << -1.0 << "Pearl" << true << green;
    QTest::newRow("idle 42 s") << true << 42.0 << "Pearl — idle 42s ago" << true << amber;
    QTest::newRow("idle 299 s") << true << 299.0 << "Pearl — idle 4 min ago" << true << amber;
    QTest::newRow("idle 300 s") << true << 300.0 << "No puck connected" << false << faint;
    QTest::newRow("idle an hour") << true << 3600.0 << "No puck connected" << false << faint;
}

void ShellStatusTest::headerChipFollowsTheLink()
{
    QFETCH(bool, connect);
    QFETCH(double, idleFor);
    QFETCH(QString, label);
    QFETCH(bool, emphasis);
    QFETCH(QColor, colour);

    LinkFixture link;
    auto& pearl = link.world.addPuck(QStringLiteral("Pearl"), -50);
    link.start();
    // One second of scanning before any connect.
    link.clock.advance(1.0);
    if (connect)
        link.connectTo(pearl);
    if (idleFor >= 0) {
        // After the drop is reported, the scan is stopped so the link is not scanning. The
        // remaining `idleFor - 0.5` seconds make the total idle time exactly `idleFor`.
        link.bt->disconnect();
        link.clock.advance(0.5); // the link reports the drop
        link.bt->stopScan();
        link.clock.advance(idleFor - 0.5);
        // Once idle, the state carries no device name; the chip's name comes from the recent
        // connection.
        QVERIFY(!link.bt->state().deviceName());
    }
    QCOMPARE(statusLabel(*link.bt), label);
    QCOMPARE(statusEmphasis(*link.bt), emphasis);
    QCOMPARE(statusColor(*link.bt), colour);
}

void ShellStatusTest::chipAgeAdvancesEverySecond()
{
    LinkFixture link;
    auto& pearl = link.world.addPuck(QStringLiteral("Pearl"), -50);
    FrameClock frames(link.clock);
    link.connectTo(pearl);
    HeaderBar header(*link.bt, link.clock);
    QCOMPARE(header.chipLabel()->fullText(), QStringLiteral("Pearl"));
    // Plain text, so a puck name is never read as markup.
    QCOMPARE(header.chipLabel()->textFormat(), Qt::PlainText);

    link.bt->disconnect();
    link.clock.advance(0.5);
    link.bt->stopScan();
    // 0.5 + 4.5 = 5 s since the disconnect.
    link.clock.advance(4.5);
    const QString before = header.chipLabel()->fullText();
    QVERIFY2(before.startsWith(QStringLiteral("Pearl — idle ")), qPrintable(before));
    // One more second must change the label with no other call, so the header updates from the
    // clock on its own.
    link.clock.advance(1.0);
    const QString after = header.chipLabel()->fullText();
    QVERIFY2(after != before && after.startsWith(QStringLiteral("Pearl — idle ")), qPrintable(after));
    QCOMPARE(header.chipDot()->colour(), ZuveTheme::warnAmber());
    // The label's text is drawn in the primary text colour, while its dot is amber.
    const QColor ink = painted::strongestInk(painted::pixelsOf(header.chipLabel()));
    QVERIFY2(painted::close(ink, ZuveTheme::textPrimary()), qPrintable(ink.name()));
}

void ShellStatusTest::footerDotFollowsTheState_data()
{
    QTest::addColumn<LinkState>("state");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("pulses");

    const ZuveDevice puck{QUuid::createUuid(), QStringLiteral("Pearl"), -50, {}};
    // Only connected (green) and scanning (amber) pulse. Every other state shows a still, faint
    // dot, including those that name a puck.
    QTest::newRow("connected") << LinkState::connected(puck) << ZuveTheme::okGreen() << true;
    QTest::newRow("scanning") << LinkState::scanning() << ZuveTheme::warnAmber() << true;
    QTest::newRow("idle") << LinkState::idle() << ZuveTheme::textFaint() << false;
    QTest::newRow("selected") << LinkState::selected(puck) << ZuveTheme::textFaint() << false;
    QTest::newRow("connecting") << LinkState::connecting(puck) << ZuveTheme::textFaint() << false;
    QTest::newRow("discovering") << LinkState::discovering(puck) << ZuveTheme::textFaint() << false;
    QTest::newRow("disconnecting") << LinkState::disconnecting() << ZuveTheme::textFaint() << false;
    QTest::newRow("bluetooth off") << LinkState::bluetoothOff() << ZuveTheme::textFaint() << false;
    QTest::newRow("unavailable") << LinkState::bluetoothUnavailable() << ZuveTheme::textFaint() << false;
}

void ShellStatusTest::footerDotFollowsTheState()
{
    QFETCH(LinkState, state);
    QFETCH(QColor, colour);
    QFETCH(bool, pulses);
    // `footerDot` depends on the state alone, with no link or widget needed.
    const FooterDot dot = footerDot(state);
    QCOMPARE(dot.colour, colour);
    QCOMPARE(dot.pulses, pulses);
}

void ShellStatusTest::sidebarFooterShowsStateAndLatestEvent()
{
    LinkFixture link;
    // The name holds markup tags, to check that the footer shows them as text.
    auto& pearl = link.world.addPuck(QStringLiteral("<b>Pearl</b>"), -50);
    FrameClock frames(link.clock);
    link.start();
    ContentView window(*link.bt, link.clock);
    window.shell().firstDisplay(); // the permissions are granted when the window is first shown
    window.shell().startupDone();
    link.clock.advance(2.0);
    auto* sidebar = window.findChild<Sidebar*>();
    QVERIFY(sidebar);

    // One more second, and the link is scanning.
    link.clock.advance(1.0);
    QVERIFY(link.bt->state().is(Kind::Scanning));
    QCOMPARE(sidebar->footerDot()->colour(), ZuveTheme::warnAmber());
    QVERIFY(sidebar->footerDot()->pulses());
    QCOMPARE(sidebar->summaryLabel()->fullText(), link.bt->state().summary());

    link.connectTo(pearl);
    link.clock.advance(0.1);
    QCOMPARE(sidebar->footerDot()->colour(), ZuveTheme::okGreen());
    QVERIFY(sidebar->footerDot()->pulses());
    // The puck's name is shown as it is, never read as markup (the footer lays out plain text).
    QVERIFY(sidebar->summaryLabel()->shownText().contains(QStringLiteral("<b>Pearl</b>")));
    QVERIFY(!sidebar->eventLabel()->isHidden());
    QVERIFY(!link.bt->lastEvent().isEmpty());
    // The event line may be cut at its head with "…". Without that mark, what is shown must be a
    // tail of the full event.
    QVERIFY(link.bt->lastEvent().endsWith(QString(sidebar->eventLabel()->shownText()).remove(u'…')));

    link.bt->disconnect();
    link.bt->stopScan();
    // A second after disconnecting with no scan, the dot is faint and still.
    link.clock.advance(1.0);
    QCOMPARE(sidebar->footerDot()->colour(), ZuveTheme::textFaint());
    QVERIFY(!sidebar->footerDot()->pulses());
}

void ShellStatusTest::longEventTextIsCutAtItsHead()
{
    const QFont font = monoFont(10);
    // 197 px in the 10-point mono font. A short text fits and comes back unchanged.
    const double width = 197;
    const QString shortText = QStringLiteral("Connected");
    QCOMPARE(elideHead(shortText, font, width, 2), shortText);

    QString longText;
    // Forty words "step0 " to "step39 " and "the end" need far more than two lines.
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("step%1 ").arg(i);
    longText += QStringLiteral("the end");
    const QString cut = elideHead(longText, font, width, 2);
    QVERIFY(cut.startsWith(u'…'));
    QVERIFY(cut.endsWith(QStringLiteral("the end")));
    // The cut is "…" followed by a tail of the original text.
    QVERIFY(longText.endsWith(cut.mid(1)));
    QVERIFY(cut.size() < longText.size());

    // It fits in two lines, and one more character would not.
    auto lines = [&](const QString& text) { return wrappedLineCount(text, font, width); };
    QCOMPARE(lines(cut), 2);
    // `right(cut.size())` takes one character more than `cut.mid(1)`, since `cut.size()` counts
    // the "…". That one extra character must push the text to three lines.
    QCOMPARE(lines(QStringLiteral("…") + longText.right(cut.size())), 3);
}

// What the footer paints, at the narrowest window: an event of three lines' worth shows in two,
// neither clipped, and a short summary in one.
void ShellStatusTest::sidebarFooterPaintsAtMostTwoLines()
{
    LinkFixture link;
    // The long puck name makes the event text long at the narrowest window.
    link.world.addPuck(QStringLiteral("Zuve Puck with a long name that fills the footer"), -50);
    FrameClock frames(link.clock);
    link.start();
    ContentView window(*link.bt, link.clock);
    // The narrowest window the shell allows.
    window.resize(ContentView::MinimumWidth, ContentView::MinimumHeight);
    window.show();
    window.shell().startupDone();
    link.clock.advance(2.0);
    // Two turns: the text's height follows the width the first layout gives it.
    QApplication::processEvents();
    QApplication::processEvents();
    auto* sidebar = window.findChild<Sidebar*>();
    ClampedText* event = sidebar->eventLabel();
    // At the label's real width the event would need more than two lines, so it must be cut.
    QVERIFY(wrappedLineCount(link.bt->lastEvent(), event->font(), event->width()) > 2);

    const double lineSpacing = QFontMetricsF(event->font()).lineSpacing();
    // Counts bands of painted pixels: two lines of text, no more.
    QCOMPARE(painted::inkBands(painted::pixelsOf(event)), 2);
    QVERIFY2(event->height() >= 2 * lineSpacing, "the second line is cut off");
    // The tooltip keeps the whole event text that the label cuts.
    QCOMPARE(event->toolTip(), link.bt->lastEvent());
    ClampedText* summary = sidebar->summaryLabel();
    QCOMPARE(painted::inkBands(painted::pixelsOf(summary)), 1);
    // The summary sits beside its dot, not below it.
    const QRect dot = sidebar->footerDot()->geometry();
    // The centres must match within 2 px.
    QVERIFY(std::abs(summary->geometry().center().y() - dot.center().y()) <= 2);
}

QTEST_MAIN(ShellStatusTest)
#include "test_shell_status.moc"
