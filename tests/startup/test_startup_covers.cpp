// The lock screen and the disconnect vault: their drawings' values at the edges, what they paint,
// the vault's one call 3.2 s after it comes on screen, and both in the window: nothing behind the
// lock reachable by keyboard or mouse, unlocking back to the main layout with the assemble effect
// replayed, and the sever button's way through the vault back to the start-up screen.
#include "LinkFixture.h"
#include "Painted.h"
#include "WindowFixture.h"

#include "kit/FrameClock.h"
#include "kit/ZuveButton.h"
#include "kit/ZuveTheme.h"
#include "shell/ContentView.h"
#include "shell/ControlRow.h"
#include "shell/ShellState.h"
#include "shell/Sidebar.h"
#include "shell/SidebarRow.h"
#include "startup/DashedRing.h"
#include "startup/DisconnectVault.h"
#include "startup/LockDrawing.h"
#include "startup/LockScreen.h"
#include "startup/RevealSequence.h"
#include "startup/StartupReveal.h"
#include "startup/VaultDrawing.h"
#include "voice/VoiceManager.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <numbers>

using namespace zd;
using Layer = ShellState::Layer;
using Kind = LinkState::Kind;

namespace {

// The window past the start-up screen, connected to the pearl.
struct Window : WindowFixture {
    Window() { connectTo(*pearl); }
    void settle(double seconds)
    {
        // Steps the virtual clock in frames of 1/30 s, ticking the frame clock and draining the
        // event queue after each, so animations and queued signals run as they would at 30 frames
        // a second. settle(0.5) runs about 15 frames, one more if the summed steps fall just short
        // of the limit.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            clock.advance(1.0 / 30);
            frames->tick();
            QApplication::processEvents();
        }
    }
    ShellState& shell() { return window->shell(); }
    QWidget* lock() { return window->layerWidget(Layer::Lock); }
    // Clicks the window where `control` lies, as the pointer would: the click goes to whatever is
    // topmost there.
    QWidget* clickWhere(QWidget* control)
    {
        // The control's centre is mapped into window coordinates, and childAt picks the topmost
        // child there. A layer covering the control therefore gets the click instead of the
        // control.
        const QPoint at = control->mapTo(window.get(), control->rect().center());
        QWidget* hit = window->childAt(at);
        // With nothing at that point no click is sent, and the null result makes the caller's
        // check fail.
        if (hit)
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), at));
        return hit;
    }
};

// A vault in a window of its own, counting its calls.
struct HostedVault {
    // Members are built in declaration order. The frame clock needs the link's clock and the vault
    // needs the host as its parent, so link and host must stay above frames and vault.
    LinkFixture link;
    FrameClock frames{link.clock};
    QWidget host;
    // How many times the vault has called back; the tests expect one call 3.2 s after each
    // showing.
    int closed = 0;
    DisconnectVault* vault = new DisconnectVault([this] { ++closed; }, &host);

    explicit HostedVault(QSize size = {1000, 640})
    {
        // Host and vault get the same size so the vault fills the host; the pixel tests measure
        // against the default 1000 × 640.
        host.resize(size);
        vault->resize(size);
        // Showing the host shows the vault too, and the tests count the vault's time from this
        // moment.
        host.show();
    }
    // Only the virtual clock moves here, with no frame tick and no event processing, so the checks
    // see what the vault derives from the clock alone.
    void advance(double seconds) { link.clock.advance(seconds); }
};

QColor pixelAt(QWidget* w, QPoint p)
{
    // The widget is rendered afresh on each call, so the colour reflects the vault at the current
    // clock time.
    return QColor(w->grab().toImage().pixel(p));
}

} // namespace

class StartupCoversTest : public QObject {
    Q_OBJECT

private slots:
    void vaultValues_data();
    void vaultValues();
    void radarTurnsOnceIn10_7Seconds_data();
    void radarTurnsOnceIn10_7Seconds();
    void dashedRingFollowsItsPattern_data();
    void dashedRingFollowsItsPattern();
    void vaultPaintsItsMoments();
    void lockPaintsAroundTheCentreAtFixedRadii();
    void vaultClosesOnceEvenWhenTakenAwaySooner();
    void vaultShownAgainStartsAfresh();
    void unlockButtonCallsOnEveryPress();
    void lockCoversEverythingFromKeyboardAndMouse();
    void unlockingResumesAndReplaysTheAssembleEffect();
    void severingGoesThroughTheVaultBackToTheStartUp();
};

void StartupCoversTest::vaultValues_data()
{
    QTest::addColumn<double>("e");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<double>("p");
    QTest::addColumn<QColor>("dot");

    // The rows trace vaultProgress = e / 2.6, held at 1 from 2.6 s on. The first text shows only
    // once e is past 1.6 s, and the second once e is past 2.0 s. The dot turns from ember to
    // danger only once p is past 0.9: 2.34 / 2.6 = 0.9 stays ember, while 2.35 / 2.6 ≈ 0.904 is
    // red.
    const QColor ember = Zuve::ember();
    const QColor danger = Zuve::danger();
    QTest::newRow("shown") << 0.0 << QStringList{} << 0.0 << ember;
    QTest::newRow("at 1.6 s exactly, no text") << 1.6 << QStringList{} << 1.6 / 2.6 << ember;
    QTest::newRow("just after 1.6 s") << 1.61 << QStringList{"LINK SEVERED"} << 1.61 / 2.6 << ember;
    QTest::newRow("at 2.0 s exactly") << 2.0 << QStringList{"LINK SEVERED"} << 2.0 / 2.6 << ember;
    QTest::newRow("just after 2.0 s") << 2.01 << QStringList{"LINK SEVERED", "0 BYTES LEFT THE ROOM"} << 2.01 / 2.6 << ember;
    QTest::newRow("p = 0.9 exactly, still ember") << 2.34 << QStringList{"LINK SEVERED", "0 BYTES LEFT THE ROOM"} << 0.9 << ember;
    QTest::newRow("nearly shut, red") << 2.35 << QStringList{"LINK SEVERED", "0 BYTES LEFT THE ROOM"} << 2.35 / 2.6 << danger;
    QTest::newRow("shut, and stays shut") << 3.0 << QStringList{"LINK SEVERED", "0 BYTES LEFT THE ROOM"} << 1.0 << danger;
}

void StartupCoversTest::vaultValues()
{
    QFETCH(double, e);
    QFETCH(QStringList, texts);
    QFETCH(double, p);
    QFETCH(QColor, dot);
    QCOMPARE(vaultTexts(e), texts);
    QVERIFY(std::abs(vaultProgress(e) - p) < 1e-9);
    // The dot colour is checked from the row's p, not from vaultProgress(e), so a wrong progress
    // and a wrong colour fail separately.
    QCOMPARE(vaultDotColour(p), dot);
    const QSizeF size(1000, 640);
    // R is 0.34 × 640 = 217.6 for this 1000 × 640 size. The inner radius shrinks linearly from R
    // at p = 0 to 0.12 R at p = 1; for example, p = 0.5 gives 217.6 × (0.44 + 0.12) ≈ 121.9.
    const double R = 0.34 * 640;
    QVERIFY(std::abs(vaultInnerRadius(size, p) - R * (0.88 * (1 - p) + 0.12)) < 1e-9);
    QCOMPARE(vaultInnerRadius(size, 0), R);
    QVERIFY(std::abs(vaultInnerRadius(size, 1) - 0.12 * R) < 1e-9);
}

void StartupCoversTest::radarTurnsOnceIn10_7Seconds_data()
{
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("angle");
    // The rows follow angle = 2π × (e mod 10.7) / 10.7. So e = 5.35 gives π, and e = 13.375 is a
    // quarter into the second turn, π / 2.
    QTest::newRow("start") << 0.0 << 0.0;
    QTest::newRow("half a turn") << 5.35 << std::numbers::pi;
    QTest::newRow("a whole turn starts again") << 10.7 << 0.0;
    QTest::newRow("a quarter into the second turn") << 10.7 + 10.7 / 4 << std::numbers::pi / 2;
}

void StartupCoversTest::radarTurnsOnceIn10_7Seconds()
{
    QFETCH(double, e);
    QFETCH(double, angle);
    const double got = radarAngle(e);
    // A result just under 2π is accepted as 0, because the floating-point remainder at e = 10.7
    // can land on either side of a whole turn.
    QVERIFY2(std::abs(got - angle) < 1e-9 || std::abs(got - angle - 2 * std::numbers::pi) < 1e-9, qPrintable(QString::number(got)));
}

void StartupCoversTest::dashedRingFollowsItsPattern_data()
{
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("along"); // pixels along the circle from angle 0
    QTest::addColumn<bool>("inked");
    // The pattern repeats every 24 px, a dash of 8 then a gap of 16, and a point is inked when
    // (along + phase) mod 24 is below 8. With phase 8, along 4 reads 12 (gap) and along 20 reads
    // 28 ≡ 4 (dash). With phase −12, along 4 reads −8 ≡ 16 (gap) and along 16 reads 4 (dash).
    QTest::newRow("inside the first dash") << 0.0 << 4.0 << true;
    QTest::newRow("inside the first gap") << 0.0 << 16.0 << false;
    QTest::newRow("inside the second dash") << 0.0 << 28.0 << true;
    QTest::newRow("a phase moves the pattern back") << 8.0 << 4.0 << false;
    QTest::newRow("…so the next dash comes sooner") << 8.0 << 20.0 << true;
    QTest::newRow("a negative phase moves it on") << -12.0 << 4.0 << false;
    QTest::newRow("…and the first dash with it") << -12.0 << 16.0 << true;
    QTest::newRow("a whole period changes nothing") << 24.0 << 4.0 << true;
}

// Dashes of 8 and gaps of 16 on a ring of radius 100.
void StartupCoversTest::dashedRingFollowsItsPattern()
{
    QFETCH(double, phase);
    QFETCH(double, along);
    QFETCH(bool, inked);
    QImage image(240, 240, QImage::Format_ARGB32);
    // White ink on black lets inked and bare pixels be told apart by lightness alone, and flat
    // caps keep each dash from growing past its 8 px ends.
    image.fill(Qt::black);
    {
        // The painter lives in its own block so that painting has ended before the image is read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
        drawDashedRing(painter, QPointF(120, 120), 100, 8, 16, phase);
    }
    // Arc length over the radius gives the angle in radians. The sampled pixel is the one nearest
    // that point on the circle, which a 3 px pen covers when a dash is there.
    const double a = along / 100;
    const QPoint at(int(std::lround(120 + 100 * std::cos(a))), int(std::lround(120 + 100 * std::sin(a))));
    QCOMPARE(QColor(image.pixel(at)).lightness() > 128, inked);
}

void StartupCoversTest::vaultPaintsItsMoments()
{
    HostedVault hosted;
    DisconnectVault* vault = hosted.vault;
    // The centre of the 1000 × 640 vault.
    const QPoint centre(500, 320);
    const QRect bottom(0, 545, 1000, 95); // below the vault, where the texts come
    // At e = 0.5 the centre shows ember, there is no text yet, and the band where the texts come
    // is still dark.
    hosted.advance(0.5);
    QVERIFY(painted::close(pixelAt(vault, centre), Zuve::ember(), 30));
    QVERIFY(vault->texts().isEmpty());
    const QImage early = vault->grab().toImage();
    QVERIFY(painted::strongestInk(early, bottom).lightness() < 20);
    hosted.advance(1.3); // e = 1.8: the first words, on the bottom edge
    QCOMPARE(vault->texts(), QStringList{"LINK SEVERED"});
    QVERIFY(painted::close(painted::strongestInk(vault->grab().toImage(), QRect(0, 600, 1000, 40)), Zuve::danger(), 60));
    hosted.advance(0.7); // e = 2.5: nearly shut, both texts
    QVERIFY(painted::close(pixelAt(vault, centre), Zuve::danger(), 30));
    const QImage late = vault->grab().toImage();
    // Once both texts are up, the 16 px band ending 72 px above the bottom edge is expected to
    // carry the ok colour.
    QVERIFY(painted::close(painted::strongestInk(late, QRect(0, 640 - 72 - 16, 1000, 16)), Zuve::ok(), 80));
    // The iris has closed in: a point 0.4 R out, midway between two blade edges, is on a blade.
    const double out = 0.4 * 0.34 * 640;
    // 0.4 R = 0.4 × 217.6 ≈ 87 px. At π/8 this gives an offset of about (80, 33), so the sample is
    // pixel (580, 353).
    const QPoint onBlade = centre + QPoint(int(out * std::cos(std::numbers::pi / 8)), int(out * std::sin(std::numbers::pi / 8)));
    // By vaultInnerRadius, the inner radius is about 181 px at e = 0.5 (p ≈ 0.19) and about 33 px
    // at e = 2.5 (p ≈ 0.96). So the 87 px sample lies in the opening early and on a blade late.
    QVERIFY(painted::strongestInk(early, QRect(onBlade, QSize(1, 1))).lightness() < 10); // open at first
    const QColor blade = QColor(late.pixel(onBlade));
    QVERIFY2(painted::close(blade, rgb(0.1, 0.08, 0.05), 40), qPrintable(blade.name()));
    // At e = 2.5 the call due at 3.2 s has not come yet.
    QCOMPARE(hosted.closed, 0);
}

void StartupCoversTest::lockPaintsAroundTheCentreAtFixedRadii()
{
    LinkFixture link;
    FrameClock frames(link.clock);
    // Two window sizes show that the ticks, padlock and button keep their distances from the
    // centre whatever the size.
    for (const QSize size : {QSize(1280, 800), QSize(980, 640)}) {
        LockScreen lock([] {});
        lock.resize(size);
        lock.show();
        // A tenth of a second on the clock, with no frame tick, before the grab.
        link.clock.advance(0.1);
        const QImage image = lock.grab().toImage();
        // The corner shows the screen's own dark red; the ticks sit 250…262 from the centre.
        QVERIFY(painted::close(QColor(image.pixel(2, 2)), rgb(0.04, 0.012, 0.02), 3));
        const QPoint c(size.width() / 2, size.height() / 2);
        // A 13 × 5 box covering x from centre + 250 to centre + 262, two pixels either side of the
        // centre line.
        const QRect tick(c.x() + 250, c.y() - 2, 13, 5);
        QVERIFY(painted::strongestInk(image, tick).red() > 30);
        // The padlock is red, above "SECURED"; the button sits under the texts, centred.
        const QRect button = lock.unlockButton()->geometry();
        QVERIFY(std::abs(button.center().x() - c.x()) <= 1);
        QVERIFY(button.top() > c.y());
        QCOMPARE(button.height(), 48);
        // A 44 × 44 box centred horizontally, with its top at LockScreen::stackTop for this size.
        const QRect symbol(c.x() - 22, int(LockScreen::stackTop(size)), 44, 44);
        QVERIFY(painted::close(painted::strongestInk(image, symbol), Zuve::danger(), 60));
    }
}

void StartupCoversTest::vaultClosesOnceEvenWhenTakenAwaySooner()
{
    HostedVault hosted;
    // The vault is deleted 1.0 s after showing, yet its call still comes at 3.2 s. At 1.0 + 2.19 =
    // 3.19 s there is none, at 3.2 s there is one, and ten more seconds bring no second call.
    hosted.advance(1.0);
    delete hosted.vault;
    hosted.advance(2.19);
    QCOMPARE(hosted.closed, 0);
    hosted.advance(0.01);
    QCOMPARE(hosted.closed, 1);
    hosted.advance(10);
    QCOMPARE(hosted.closed, 1);
}

void StartupCoversTest::vaultShownAgainStartsAfresh()
{
    HostedVault hosted;
    DisconnectVault* vault = hosted.vault;
    hosted.advance(2.5);
    QCOMPARE(vault->texts().size(), 2);
    // Hidden at e = 2.5; the call due at 3.2 s still comes while it is hidden, as the check one
    // second later shows.
    vault->hide();
    hosted.advance(1.0);
    QCOMPARE(hosted.closed, 1); // the first showing's call
    // Showing it again restarts its time: no texts and elapsed 0. The second call comes 3.2 s
    // after this showing and not before.
    vault->show();
    QVERIFY(vault->texts().isEmpty());
    QCOMPARE(vault->elapsed(), 0.0);
    hosted.advance(3.19);
    QCOMPARE(hosted.closed, 1);
    hosted.advance(0.01);
    QCOMPARE(hosted.closed, 2);
}

void StartupCoversTest::unlockButtonCallsOnEveryPress()
{
    LinkFixture link;
    FrameClock frames(link.clock);
    int unlocks = 0;
    LockScreen lock([&] { ++unlocks; });
    lock.resize(980, 640);
    lock.show();
    // The lock is made the active window so that the application reports its focus; the unlock
    // button must hold focus from the start.
    QApplication::setActiveWindow(&lock);
    ZuveButton* unlock = lock.unlockButton();
    QCOMPARE(unlock->accessibleName(), QStringLiteral("UNLOCK & RESUME"));
    QCOMPARE(QApplication::focusWidget(), unlock);
    // One key press and one click each call the callback once, so the two presses must give two
    // calls.
    QTest::keyClick(unlock, Qt::Key_Return);
    QTest::mouseClick(unlock, Qt::LeftButton);
    QCOMPARE(unlocks, 2);
}

void StartupCoversTest::lockCoversEverythingFromKeyboardAndMouse()
{
    Window ui;
    auto* row = ui.window->findChild<ControlRow*>();
    auto* sidebar = ui.window->findChild<Sidebar*>();
    QVERIFY(row && sidebar);
    // After half a second of frames the lock layer exists and spans the whole window rect.
    ui.shell().lockPressed();
    ui.settle(0.5);
    QWidget* lock = ui.lock();
    QVERIFY(lock);
    QCOMPARE(lock->geometry(), ui.window->rect());

    // Twelve presses of Tab and then twelve of Backtab. After every press, focus must be the lock
    // or a widget inside it, and the failure message names the widget that got out.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus && (focus == lock || lock->isAncestorOf(focus)), focus ? qPrintable(focus->accessibleName()) : "none");
        }
    }
    // Return and Space on whatever the keyboard reaches do nothing behind the lock.
    QTest::keyClick(lock, Qt::Key_Space);
    // Space on the lock has not opened the vault behind it.
    QVERIFY(!ui.shell().showVault());

    // Clicks where the sever button, the lock button and a section row lie reach the lock screen.
    for (QWidget* behind : {row->severButton(), row->lockButton(), static_cast<QWidget*>(sidebar->rows().at(1))}) {
        QWidget* hit = ui.clickWhere(behind);
        QVERIFY(hit && (hit == lock || lock->isAncestorOf(hit)));
    }
    // None of it reached the shell: no vault, the section still Live, and the voice still locked.
    QVERIFY(!ui.shell().showVault());
    QCOMPARE(ui.shell().section(), ZuveSection::Live);
    QVERIFY(ui.window->voice().locked());
}

void StartupCoversTest::unlockingResumesAndReplaysTheAssembleEffect()
{
    Window ui;
    ui.shell().lockPressed();
    ui.settle(0.5);
    auto* lock = qobject_cast<LockScreen*>(ui.lock());
    QVERIFY(lock);
    // Return on the focused unlock button must unlock the voice and step the assemble token once,
    // from 0 to 1.
    QCOMPARE(ui.shell().assembleToken(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!ui.window->voice().locked());
    QCOMPARE(ui.shell().assembleToken(), 1);
    // Half a second later the lock layer is gone and focus has moved back into the main layer.
    ui.settle(0.5);
    QVERIFY(!ui.lock());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && ui.window->layerWidget(Layer::Main)->isAncestorOf(focus));
}

void StartupCoversTest::severingGoesThroughTheVaultBackToTheStartUp()
{
    Window ui;
    QVERIFY(ui.bt->state().is(Kind::Connected));
    auto* row = ui.window->findChild<ControlRow*>();
    // The sever button shows the vault at once, before any frame runs.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(row->severButton()), Qt::LeftButton);
    QVERIFY(ui.shell().showVault());
    ui.settle(0.2);
    QWidget* vault = ui.window->layerWidget(Layer::Vault);
    QVERIFY(vault);
    // Tab stays on the vault: nothing behind it is reached.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // One Tab leaves focus on the vault widget itself.
    QCOMPARE(QApplication::focusWidget(), vault);
    QVERIFY(ui.bt->state().is(Kind::Connected)); // the vault touches nothing
    // At 0.2 + 2.9 = 3.1 s on screen the link is still up, so nothing is severed before the
    // vault's call.
    ui.settle(2.9);
    QVERIFY(ui.bt->state().is(Kind::Connected));
    // 3.3 s in frames of 1/30 s passes the 3.2 s mark, so the vault is gone and the shell is back
    // on the reveal screen.
    ui.settle(0.2); // 3.2 s after it came on screen
    QVERIFY(!ui.shell().showVault());
    QCOMPARE(ui.shell().screen(), ShellState::Screen::Reveal);
    // The pearl is disconnected afterwards, the central is scanning, and a fresh start-up sequence
    // is in its first phase, less than a second in.
    QVERIFY(ui.advanceUntil([&] { return !ui.pearl->connected; }));
    QVERIFY(ui.central->isScanning());
    auto* reveal = qobject_cast<StartupReveal*>(ui.window->layerWidget(Layer::Startup));
    QVERIFY(reveal);
    QCOMPARE(reveal->sequence().phase(), reveal::Phase::Initializing);
    QVERIFY(reveal->sequence().t() < 1.0);
}

QTEST_MAIN(StartupCoversTest)
#include "test_startup_covers.moc"
