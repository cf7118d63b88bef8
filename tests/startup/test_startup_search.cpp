// The start-up screen when no puck can be chosen: what it says for each way Bluetooth can be
// missing or empty, when it offers to go on without a puck, going on by keyboard into a working
// window, and the screen following BlueZ as it comes and goes.
#include "LinkFixture.h"
#include "Painted.h"

#include "kit/FrameClock.h"
#include "link/LinkStatusText.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "startup/CentreStage.h"
#include "startup/PuckCard.h"
#include "startup/RevealSequence.h"
#include "startup/SearchWords.h"
#include "startup/StartupAudio.h"
#include "startup/StartupReveal.h"
#include "startup/StartupText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace zd;
using reveal::Phase;
using Availability = BluetoothAvailability;

namespace {

// How the simulated world leaves Bluetooth before the program starts, by the row's name.
void breakBluetooth(sim::SimWorld& world, const QString& how)
{
    // Each row name maps to one way of breaking Bluetooth. "ready" leaves the world untouched. Any
    // other unknown name fails the QCOMPARE, which marks the running test failed.
    if (how == u"stack missing")
        world.setStackRunning(false);
    else if (how == u"no adapter")
        world.setAdapterPresent(false);
    else if (how == u"powered off")
        world.setAdapterState(AdapterState::PoweredOff);
    else if (how == u"unauthorized")
        world.setAdapterState(AdapterState::Unauthorized);
    else
        QCOMPARE(how, QStringLiteral("ready"));
}

// The same world made whole again, as the user or the system would.
void mendBluetooth(sim::SimWorld& world, const QString& how)
{
    // Anything that is not a stopped stack or a missing adapter is mended by powering the adapter
    // on. That covers "powered off", "unauthorized" and "ready" alike.
    if (how == u"stack missing")
        world.setStackRunning(true);
    else if (how == u"no adapter")
        world.setAdapterPresent(true);
    else
        world.setAdapterState(AdapterState::PoweredOn);
}

// The start-up screen alone in a window, over a world set up by `prepare` before the link starts.
struct Screen {
    // Declared first, so it is built before and destroyed after the frame clock and reveal, which
    // are built over its clock and its link.
    LinkFixture link;
    // Made only after link.start(), from the fixture's clock. Each advance() ticks it once.
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<StartupReveal> reveal;
    // Non-owning. It points into the audio object handed to the reveal, so it is only usable while
    // `reveal` lives.
    SilentStartupAudio* audio = nullptr;
    // Counts calls of the finish callback given to StartupReveal. The tests expect it to stay 0
    // until the screen is left, and to reach exactly 1 after.
    int done = 0;

    // `prepare` runs before link.start(), so the link's very first look at Bluetooth already sees
    // the broken or populated world.
    explicit Screen(const std::function<void(sim::SimWorld&)>& prepare, QSize size = {1280, 800})
    {
        prepare(link.world);
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        auto sounds = std::make_unique<SilentStartupAudio>(true);
        // The raw pointer is taken before `sounds` is moved into the reveal, while the unique_ptr
        // still holds it.
        audio = sounds.get();
        reveal = std::make_unique<StartupReveal>(*link.bt, [this] { ++done; }, std::move(sounds));
        reveal->resize(size);
        reveal->show();
        // Made active so focus and synthesised key presses reach the screen.
        QApplication::setActiveWindow(reveal.get());
    }
    // The explicit resets fix the teardown order: the reveal widget first, then the frame clock,
    // both before the member `link` is destroyed.
    ~Screen()
    {
        reveal.reset();
        frames.reset();
    }
    RevealSequence& sequence() { return reveal->sequence(); }
    // One call moves the clock by `seconds` and ticks a single frame. A long jump is therefore
    // seen as one frame, not many.
    void advance(double seconds)
    {
        link.clock.advance(seconds);
        frames->tick();
    }
    // Into the choosing phase, `extra` seconds after it began.
    void intoChoosing(double extra = 0.1) { advance(RevealSequence::ChoosingAfter - sequence().t() + extra); }
    // Converted to one fixed format so pixelColor reads grabs the same way and two grabs can be
    // compared byte for byte.
    QImage picture() { return reveal->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

// Where the centre's caption is painted: the rows of its line, across the window.
QRect captionRows(QSize size)
{
    // Height of one line in the caption font, the same startupFont(11, 3) the width check below
    // measures with.
    const double line = lineHeight(startupFont(11, 3));
    // The 10×10 size is only passed to get the control's area; only its top edge is used to place
    // the caption above it.
    const QRectF control = continueControlArea(size, QSizeF(10, 10));
    // The caption's line ends 22 above the control (the gap under it).
    return QRectF(0, control.top() - 22 - line, size.width(), line).toAlignedRect();
}

// The leftmost and rightmost columns in `rows` where the caption's amber is painted.
std::pair<int, int> amberSpan(const QImage& image, QRect rows)
{
    // Starting left at the image width and right at −1 means no amber pixel gives right − left + 1
    // = −width. Any width check on that result fails rather than passing by accident.
    int left = image.width();
    int right = -1;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Scans every column of every row in `rows`, not just the window's centre, so an
            // off-centre caption is still found.
            const QColor c = image.pixelColor(x, y);
            // Amber: strong red, clearly less green, little blue.
            if (c.red() > 150 && c.red() - c.blue() > 90 && c.green() > c.blue()) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {left, right};
}

// Moves the keyboard focus forward until it is on `target`, or gives up after `presses`.
bool tabTo(QWidget* start, QWidget* target, int presses = 40)
{
    // Each Tab goes to whatever widget holds focus after the last one. This follows the real tab
    // chain rather than a fixed list.
    QWidget* at = start;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        // Focus left every widget, so the chain cannot reach the target.
        if (!at)
            return false;
        if (at == target)
            return true;
    }
    // The target was never reached within `presses` Tabs, for example because it is not in the
    // focus chain at all.
    return false;
}

} // namespace

// Each slot ending in _data fills a table whose rows QtTest runs through the slot of the same name
// without the suffix.
class StartupSearchTest : public QObject {
    Q_OBJECT

private slots:
    void searchWords_data();
    void searchWords();
    void continueIsOfferedAtOnceOrAfterPatience_data();
    void continueIsOfferedAtOnceOrAfterPatience();

    void screenSaysWhatIsWrongAndWhenItOffersToGoOn_data();
    void screenSaysWhatIsWrongAndWhenItOffersToGoOn();
    void continueFadesOutWithTheMusicAndSkipsTheTheatre();
    void continueByKeyboardReachesAWorkingWindow_data();
    void continueByKeyboardReachesAWorkingWindow();
    void bluetoothArrivingLaterBringsTheCards_data();
    void bluetoothArrivingLaterBringsTheCards();
    void bluezLeavingTakesTheCardsWithIt();
    void severWithBluezGoneShowsNoStaleCards();
};

void StartupSearchTest::searchWords_data()
{
    // Rows are inputs to reveal::searchWords (availability, device count, whether the search ran
    // long) and the header, caption and spinner it must return.
    QTest::addColumn<Availability>("availability");
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("searchedLong");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("spinner");

    // The problem rows mix searchedLong true and false. Each expects the reason as header, its
    // upper case as caption, and no spinner either way.
    QTest::newRow("stack missing") << Availability::StackMissing << 0 << false
                                   << "bluetooth unavailable — bluez is not running."
                                   << "BLUETOOTH UNAVAILABLE — BLUEZ IS NOT RUNNING." << false;
    QTest::newRow("no adapter") << Availability::NoAdapter << 0 << true << "no bluetooth adapter found."
                                << "NO BLUETOOTH ADAPTER FOUND." << false;
    QTest::newRow("powered off") << Availability::PoweredOff << 0 << true << "bluetooth is off."
                                 << "BLUETOOTH IS OFF." << false;
    QTest::newRow("unauthorized") << Availability::Unauthorized << 0 << false
                                  << "bluetooth unavailable — this user may not use bluez."
                                  << "BLUETOOTH UNAVAILABLE — THIS USER MAY NOT USE BLUEZ." << false;
    // A puck the link still holds while the radio goes: the reason is said, the card stays.
    QTest::newRow("powered off, a puck still listed") << Availability::PoweredOff << 1 << false << "bluetooth is off."
                                                      << QString() << false;
    // The header ends in three dots while the caption uses a single ellipsis character, so the two
    // are not simple case changes of each other.
    QTest::newRow("checking") << Availability::Checking << 0 << false << "checking bluetooth..."
                              << "CHECKING BLUETOOTH…" << true;
    // Header and caption differ in wording here ("your puck" against "PUCKS"), not only in case.
    QTest::newRow("scanning") << Availability::Ready << 0 << false << "scanning for your puck..."
                              << "SCANNING FOR PUCKS…" << true;
    QTest::newRow("scanning long, nothing found") << Availability::Ready << 0 << true
                                                  << "no puck found yet — still scanning..."
                                                  << "NO PUCK FOUND YET · STILL SCANNING…" << true;
    // One device gives the singular "puck". Even with a long search, found pucks leave the caption
    // empty with no spinner.
    QTest::newRow("one puck") << Availability::Ready << 1 << true << "1 puck detected — select" << QString() << false;
    QTest::newRow("three pucks") << Availability::Ready << 3 << false << "3 pucks detected — select" << QString() << false;
}

void StartupSearchTest::searchWords()
{
    QFETCH(Availability, availability);
    QFETCH(int, devices);
    QFETCH(bool, searchedLong);
    QFETCH(QString, header);
    QFETCH(QString, caption);
    QFETCH(bool, spinner);
    // A pure function of the three inputs, so no screen or link is needed here.
    const reveal::SearchWords words = reveal::searchWords(availability, devices, searchedLong);
    QCOMPARE(words.header, header);
    QCOMPARE(words.caption, caption);
    QCOMPARE(words.spinner, spinner);
    // Whatever the row, isProblem must agree with whether the link has a problem text for that
    // availability.
    const bool problem = availabilityProblem(availability).has_value();
    QCOMPARE(words.isProblem, problem);
    if (problem) {
        // The link's own words for the reason, never a claim of scanning.
        QCOMPARE(words.header, availabilityProblem(availability)->toLower());
        // Holds for the problem rows even where searchedLong is true.
        QVERIFY(!words.header.contains(u"scanning"));
        QVERIFY(!words.caption.contains(u"SCANNING"));
    }
}

void StartupSearchTest::continueIsOfferedAtOnceOrAfterPatience_data()
{
    QTest::addColumn<Availability>("availability");
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("phaseLong");
    QTest::addColumn<bool>("offered");
    for (const Availability a : {Availability::StackMissing, Availability::NoAdapter, Availability::PoweredOff,
                                 Availability::Unauthorized}) {
        // Rows are named by the first 24 characters of the problem text plus a suffix, keeping
        // names unique across the four availabilities.
        const QString name = availabilityProblem(a)->left(24);
        // A problem offers the way on at once, with no patience elapsed and whether or not a puck
        // is still held.
        QTest::newRow(qPrintable(name + QStringLiteral(", at once"))) << a << 0 << false << true;
        QTest::newRow(qPrintable(name + QStringLiteral(", with a puck kept"))) << a << 1 << false << true;
    }
    // While scanning, the offer waits for patience. It is offered then only if nothing was found;
    // found pucks withhold it.
    QTest::newRow("scanning, early") << Availability::Ready << 0 << false << false;
    QTest::newRow("scanning, nothing after patience") << Availability::Ready << 0 << true << true;
    QTest::newRow("scanning, pucks found") << Availability::Ready << 2 << true << false;
    QTest::newRow("checking, early") << Availability::Checking << 0 << false << false;
    QTest::newRow("checking, after patience") << Availability::Checking << 0 << true << true;
}

void StartupSearchTest::continueIsOfferedAtOnceOrAfterPatience()
{
    QFETCH(Availability, availability);
    QFETCH(int, devices);
    QFETCH(bool, phaseLong);
    QFETCH(bool, offered);
    // offersContinue is checked on its own here; the screen test below checks that the widget
    // follows the same rule.
    QCOMPARE(reveal::offersContinue(availability, devices, phaseLong), offered);
}

void StartupSearchTest::screenSaysWhatIsWrongAndWhenItOffersToGoOn_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<QSize>("size");
    // Two window sizes, so the caption's centring and painted width are checked at a smaller
    // window too.
    for (const QSize size : {QSize(1280, 800), QSize(980, 640)}) {
        const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(QStringLiteral("stack missing") + at))
            << "stack missing" << *availabilityProblem(Availability::StackMissing) << true << size;
        QTest::newRow(qPrintable(QStringLiteral("no adapter") + at))
            << "no adapter" << *availabilityProblem(Availability::NoAdapter) << true << size;
        QTest::newRow(qPrintable(QStringLiteral("powered off") + at))
            << "powered off" << *availabilityProblem(Availability::PoweredOff) << true << size;
        QTest::newRow(qPrintable(QStringLiteral("unauthorized") + at))
            << "unauthorized" << *availabilityProblem(Availability::Unauthorized) << true << size;
        // "ready" has no problem text, so the expected words are given literally and the control
        // is not expected at once.
        QTest::newRow(qPrintable(QStringLiteral("ready, no puck") + at)) << "ready" << QStringLiteral("scanning for your puck...") << false << size;
    }
}

void StartupSearchTest::screenSaysWhatIsWrongAndWhenItOffersToGoOn()
{
    QFETCH(QString, how);
    QFETCH(QString, words);
    QFETCH(bool, atOnce);
    QFETCH(QSize, size);
    // The lambda captures `how` by reference. It runs inside the Screen constructor, before the
    // link starts.
    Screen ui([&](sim::SimWorld& world) { breakBluetooth(world, how); }, size);
    // Three seconds in, before choosing.
    ui.advance(3);
    QVERIFY(!ui.reveal->continueControl()); // never while the brand is wiped in
    // Zero extra lands exactly on ChoosingAfter, which must already count as the choosing phase.
    ui.intoChoosing(0.0);
    QCOMPARE(ui.sequence().phase(), Phase::Choosing);

    // A screen reader reads the whole words at once; the header types them out.
    QCOMPARE(ui.reveal->accessibleDescription(), words.toLower());
    // Waits for the typed header: 0.2 s, then 0.05 s per character, plus 0.05 s of margin. For
    // example, 25 characters need 0.2 + 1.25 + 0.05 = 1.5 s.
    ui.advance(0.2 + words.size() * 0.05 + 0.05);
    QCOMPARE(ui.sequence().header(), words.toLower());

    // The caption painted in the middle is as wide as the reason's words in its font, and
    // holds still where nothing is looking (a spinner turns where the link scans).
    const QString caption = ui.sequence().searchWords().caption;
    // A problem's caption is its reason in upper case. A ready link shows the scanning caption
    // instead.
    QCOMPARE(caption, atOnce ? words.toUpper() : QStringLiteral("SCANNING FOR PUCKS…"));
    const QImage first = ui.picture();
    const auto [left, right] = amberSpan(first, captionRows(size));
    // The expected width is the text's advance minus one letter spacing, the gap that
    // horizontalAdvance counts after the last letter where no ink is painted.
    const double expected = QFontMetricsF(startupFont(11, 3)).horizontalAdvance(caption) - startupFont(11, 3).letterSpacing();
    // A 12 px allowance absorbs glyph side bearings and anti-aliased edges at the ends.
    QVERIFY2(std::abs((right - left + 1) - expected) < 12,
             qPrintable(QStringLiteral("painted %1 wide, the words take %2").arg(right - left + 1).arg(expected)));
    // The painted span's midpoint must sit within 4 px of the window's centre.
    QVERIFY(std::abs((left + right) / 2.0 - size.width() / 2.0) < 4);
    ui.advance(0.25);
    const QImage later = ui.picture();
    // The row one line plus 14 px above the caption, where the symbol or spinner is drawn.
    const QRect symbol = captionRows(size).translated(0, -int(lineHeight(startupFont(11, 3))) - 14);
    // Two grabs 0.25 s apart match only when nothing turns. For a problem they must be equal;
    // while scanning the spinner must have moved.
    QCOMPARE(first.copy(symbol) == later.copy(symbol), atOnce);

    // The way on: at once where Bluetooth cannot be used; after ten seconds of finding nothing.
    QAbstractButton* control = ui.reveal->continueControl();
    // At the start of choosing, the control exists exactly when Bluetooth is unusable.
    QCOMPARE(control != nullptr, atOnce);
    if (!atOnce) {
        // Stops 0.01 s before ChoosingAfter + SearchPatience, measured from the current time, to
        // show the offer is not early.
        ui.advance(RevealSequence::ChoosingAfter + reveal::SearchPatience - 0.01 - ui.sequence().t());
        QVERIFY(!ui.reveal->continueControl());
        QCOMPARE(ui.sequence().header(), QStringLiteral("scanning for your puck..."));
        // Crossing that last 0.01 s brings the control and the new words in the same frame.
        ui.advance(0.01);
        control = ui.reveal->continueControl();
        QVERIFY(control);
        // The words change with it, and are typed afresh.
        QCOMPARE(ui.reveal->accessibleDescription(), QStringLiteral("no puck found yet — still scanning..."));
        // Right at the switch the header is empty, because typing restarts from nothing.
        QCOMPARE(ui.sequence().header(), QString());
        ui.advance(3);
        QCOMPARE(ui.sequence().header(), QStringLiteral("no puck found yet — still scanning..."));
        QCOMPARE(ui.sequence().searchWords().caption, QStringLiteral("NO PUCK FOUND YET · STILL SCANNING…"));
    }
    // The same checks for both paths: an accessible name, visible, reachable by Tab, inside the
    // window, and drawn in something other than near-black ink (within 60 of black fails).
    QCOMPARE(control->accessibleName(), QStringLiteral("Continue without a puck"));
    QVERIFY(control->isVisible());
    QVERIFY(control->focusPolicy() & Qt::TabFocus);
    QVERIFY(ui.reveal->rect().contains(control->geometry()));
    QVERIFY(!painted::close(painted::strongestInk(painted::pixelsOf(control)), Qt::black, 60));
    // Offering the way on must not by itself finish the screen.
    QCOMPARE(ui.done, 0);
}

void StartupSearchTest::continueFadesOutWithTheMusicAndSkipsTheTheatre()
{
    // A stopped stack, so the control is there as soon as choosing begins.
    Screen ui([](sim::SimWorld& world) { world.setStackRunning(false); });
    ui.advance(1.5);
    QVERIFY(ui.audio->musicPlaying());
    const double playing = ui.audio->volume();
    // By 1.5 s the music is playing at more than 0.8 volume; that level is the baseline for the
    // fade check.
    QVERIFY(playing > 0.8);
    ui.intoChoosing();
    QAbstractButton* control = ui.reveal->continueControl();
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton);
    // The click starts the fade-out at once and removes the control in the same call, so it cannot
    // be pressed twice.
    QVERIFY(ui.sequence().fadingOut());
    QVERIFY(!ui.reveal->continueControl());
    ui.advance(1.0); // half of the music's fade
    // Half the volume after 1.0 s implies a linear fade lasting 2 s from the click.
    QVERIFY(std::abs(ui.audio->volume() - playing / 2) < 1e-6);
    ui.advance(0.49);
    // Finishing comes at 1.5 s after the click: not at 1.49 s, but at 1.50 s, before the music has
    // ended.
    QCOMPARE(ui.done, 0);
    ui.advance(0.01);
    QCOMPARE(ui.done, 1);
    // By 2.1 s after the click the music has stopped.
    ui.advance(0.6);
    QVERIFY(!ui.audio->musicPlaying());
    // Going on without a puck never leaves choosing for connecting; the screen only fades.
    QCOMPARE(ui.sequence().phase(), Phase::Choosing);
    QVERIFY(ui.audio->clips().isEmpty()); // no voice authentication, no welcome
    QCOMPARE(ui.sequence().screenOpacity(), 0.0);
    // Pressed again, or late timers: nothing more.
    ui.sequence().continueWithoutPuck();
    // Thirty seconds covers any timer still pending from the first press; the callback must stay
    // at one call.
    ui.advance(30);
    QCOMPARE(ui.done, 1);
}

void StartupSearchTest::continueByKeyboardReachesAWorkingWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("key");
    // Return and Space are both keys that activate a focused button.
    QTest::newRow("stack missing, Return") << "stack missing" << int(Qt::Key_Return);
    QTest::newRow("powered off, Space") << "powered off" << int(Qt::Key_Space);
    QTest::newRow("ready, no puck, Return") << "ready" << int(Qt::Key_Return);
}

void StartupSearchTest::continueByKeyboardReachesAWorkingWindow()
{
    QFETCH(QString, how);
    QFETCH(int, key);
    // Built as a full ContentView rather than a Screen, so the startup layer is checked handing
    // over to the main window.
    LinkFixture link;
    breakBluetooth(link.world, how);
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.resize(1280, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    // Runs in 0.1 s slices, ticking a frame and processing events each slice, so queued work
    // between frames runs as it would live. The last slice may overshoot `seconds` slightly.
    auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            link.clock.advance(0.1);
            frames.tick();
            QApplication::processEvents();
        }
    };
    // qobject_cast yields null if the startup layer is absent or not a StartupReveal, which fails
    // the next check.
    auto* screen = qobject_cast<StartupReveal*>(window.layerWidget(ShellState::Layer::Startup));
    QVERIFY(screen);
    // With Bluetooth ready, the control only appears after SearchPatience more of finding nothing.
    step(RevealSequence::ChoosingAfter + 0.2 + (how == u"ready" ? reveal::SearchPatience : 0.0));
    QAbstractButton* control = screen->continueControl();
    QVERIFY(control);
    // Falls back to the screen itself when no widget holds focus yet.
    QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : screen;
    QVERIFY(tabTo(from, control));
    // The key goes to the control that Tab reached, as a keyboard user would press it.
    QTest::keyClick(control, Qt::Key(key));
    QVERIFY(screen->sequence().fadingOut());
    // 1.6 s is past the 1.5 s after which the screen reports it is done, so the shell has moved to
    // the main screen.
    step(1.6);
    QCOMPARE(window.shell().screen(), ShellState::Screen::Main);
    // A QPointer becomes null when its widget is destroyed. After 1.8 s more the startup layer
    // must be gone.
    QPointer<QWidget> leaving = screen;
    step(1.8);
    QVERIFY(!leaving);
    QVERIFY(window.layerWidget(ShellState::Layer::Main));
    QVERIFY(window.layerWidget(ShellState::Layer::ControlRow));

    // The Console takes a command and answers it, with no puck anywhere.
    QAbstractButton* consoleRow = nullptr;
    // Matched by accessible name and visibility; if several match, the last one found is used.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->accessibleName() == u"Console" && b->isVisible())
            consoleRow = b;
    QVERIFY(consoleRow);
    QTest::mouseClick(consoleRow, Qt::LeftButton);
    step(0.5);
    QCOMPARE(window.shell().section(), ZuveSection::Console);
    QLineEdit* input = nullptr;
    for (QLineEdit* e : window.findChildren<QLineEdit*>())
        if (e->accessibleName() == u"Command" && e->isVisible())
            input = e;
    QVERIFY(input);
    // "status" is typed and submitted with Return. With no puck connected, a label reading "LINK:
    // idle" must appear.
    QTest::keyClicks(input, QStringLiteral("status"));
    QTest::keyClick(input, Qt::Key_Return);
    step(0.2);
    bool answered = false;
    // Checks every label in the window for the answer text.
    for (QLabel* label : window.findChildren<QLabel*>())
        answered = answered || label->text() == u"LINK: idle";
    QVERIFY(answered);
    // The command line is cleared once the command is taken.
    QVERIFY(input->text().isEmpty());
}

void StartupSearchTest::bluetoothArrivingLaterBringsTheCards_data()
{
    QTest::addColumn<QString>("how");
    // Unauthorized has no row here; mendBluetooth would only power the adapter on for it.
    QTest::newRow("BlueZ starts") << "stack missing";
    QTest::newRow("an adapter is plugged in") << "no adapter";
    QTest::newRow("Bluetooth is turned on") << "powered off";
}

void StartupSearchTest::bluetoothArrivingLaterBringsTheCards()
{
    QFETCH(QString, how);
    Screen ui([&](sim::SimWorld& world) {
        // The puck is added before Bluetooth is broken, with its advertising jitter at zero.
        world.addPuck(QStringLiteral("Zuve Puck Onyx"), -55).advertising.rssiJitter = 0;
        breakBluetooth(world, how);
    });
    ui.intoChoosing(2.0);
    // The puck exists in the world, but a broken Bluetooth must show no card for it.
    QVERIFY(ui.reveal->cards().isEmpty());
    QVERIFY(ui.sequence().searchWords().isProblem);
    QAbstractButton* control = ui.reveal->continueControl();
    QVERIFY(control);

    mendBluetooth(ui.link.world, how);
    // 0.05 s is enough for the link to see Bluetooth again and report Ready.
    ui.advance(0.05);
    QCOMPARE(ui.link.bt->availability(), Availability::Ready);
    // Scanning resumes by itself; for a moment the screen says so, then the puck is there.
    QVERIFY(!ui.sequence().searchWords().isProblem);
    // Polls for at most 5 s; if no card appears, the check fails instead of hanging.
    QVERIFY(ui.link.advanceUntil([&] { return !ui.reveal->cards().isEmpty(); }, 5.0));
    ui.advance(1.0);
    // A further second of scanning must not duplicate the card.
    QCOMPARE(ui.reveal->cards().size(), 1);
    QCOMPARE(ui.reveal->cards().first()->puck().name, QStringLiteral("Zuve Puck Onyx"));
    QCOMPARE(ui.reveal->accessibleDescription(), QStringLiteral("1 puck detected — select"));
    QVERIFY(ui.sequence().searchWords().caption.isEmpty());
    // The way on stays where it was: it never moves from under a pointer.
    QCOMPARE(ui.reveal->continueControl(), control);
    // And the card is the real choice.
    QTest::mouseClick(ui.reveal->cards().first(), Qt::LeftButton);
    // Clicking the card moves straight to connecting.
    QCOMPARE(ui.sequence().phase(), Phase::Connecting);
    // The way on is withdrawn once a puck is being connected.
    QVERIFY(!ui.reveal->continueControl());
    QVERIFY(ui.link.advanceUntil([&] { return ui.link.bt->state().is(LinkState::Kind::Connected); }));
}

void StartupSearchTest::bluezLeavingTakesTheCardsWithIt()
{
    Screen ui([](sim::SimWorld& world) {
        // Two pucks, both with jitter at zero.
        world.addPuck(QStringLiteral("Zuve Puck Pearl"), -50).advertising.rssiJitter = 0;
        world.addPuck(QStringLiteral("Zuve Puck Onyx"), -60).advertising.rssiJitter = 0;
    });
    ui.intoChoosing(1.0);
    QCOMPARE(ui.reveal->cards().size(), 2);
    QVERIFY(!ui.reveal->continueControl()); // pucks were found: nothing to go on without
    // A QPointer, so a deleted card could be detected. The later `stale->` calls rely on it still
    // existing, hidden.
    QPointer<PuckCard> stale = ui.reveal->cards().first();

    // BlueZ stops while the two cards are shown.
    ui.link.world.setStackRunning(false);
    ui.advance(0.05);
    // A single frame later the list of cards is empty and the old card is hidden, not left
    // clickable.
    QVERIFY(ui.reveal->cards().isEmpty());
    QVERIFY(stale->isHidden());
    QCOMPARE(ui.reveal->accessibleDescription(), availabilityProblem(Availability::StackMissing)->toLower());
    QVERIFY(ui.reveal->continueControl());
    // A press on the card that was there reaches nothing.
    const auto selectedBefore = ui.link.bt->selectedID();
    // Clicks the reveal at the centre of where the old card stood; nothing there may select a
    // puck.
    QTest::mouseClick(ui.reveal.get(), Qt::LeftButton, {}, stale->geometry().center());
    // Choosing index 0 directly, with no cards, must leave the phase and the selected ID
    // unchanged.
    ui.sequence().choose(0);
    QCOMPARE(ui.sequence().phase(), Phase::Choosing);
    QCOMPARE(ui.link.bt->selectedID(), selectedBefore);
    // The link itself reports Bluetooth unavailable, not merely the screen.
    QVERIFY(ui.link.bt->state().is(LinkState::Kind::BluetoothUnavailable));

    // Back again: both pucks return as cards.
    ui.link.world.setStackRunning(true);
    // Once BlueZ returns, both pucks come back as cards within 5 s.
    QVERIFY(ui.link.advanceUntil([&] { return ui.reveal->cards().size() == 2; }, 5.0));
}

void StartupSearchTest::severWithBluezGoneShowsNoStaleCards()
{
    LinkFixture link;
    // The reference is kept so the fixture can connect to this very puck.
    sim::SimDevice& puck = link.world.addPuck(QStringLiteral("Zuve Puck Onyx"), -55);
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.resize(1280, 800);
    window.show();
    link.connectTo(puck);
    QVERIFY(link.bt->state().is(LinkState::Kind::Connected));
    // Ends the start-up by hand. After 1.7 s and a frame, the startup layer has been removed.
    window.shell().startupDone();
    link.clock.advance(1.7);
    frames.tick();
    QVERIFY(!window.layerWidget(ShellState::Layer::Startup));

    // BlueZ stops while the puck is connected, before the sever.
    link.world.setStackRunning(false);
    link.clock.advance(0.1);
    // After severPressed and vaultClosed, a new startup layer must exist, built over a link that
    // has lost BlueZ.
    window.shell().severPressed();
    window.shell().vaultClosed();
    link.clock.advance(0.1);
    frames.tick();
    auto* screen = qobject_cast<StartupReveal*>(window.layerWidget(ShellState::Layer::Startup));
    QVERIFY(screen);
    // Past ChoosingAfter, so the new screen is choosing.
    link.clock.advance(RevealSequence::ChoosingAfter + 0.5);
    frames.tick();
    QCOMPARE(screen->sequence().phase(), Phase::Choosing);
    // The link holds no devices, so the puck connected earlier must not come back as a card.
    QVERIFY(link.bt->devices().isEmpty());
    QVERIFY(screen->cards().isEmpty());
    QCOMPARE(screen->accessibleDescription(), availabilityProblem(Availability::StackMissing)->toLower());
    QAbstractButton* control = screen->continueControl();
    QVERIFY(control);
    // Return on the control goes on without a puck. 1.6 s later the shell is back on the main
    // screen.
    QTest::keyClick(control, Qt::Key_Return);
    link.clock.advance(1.6);
    frames.tick();
    QCOMPARE(window.shell().screen(), ShellState::Screen::Main);
}

// Builds the application object the widget tests need and runs each private slot, with its data
// rows, in order.
QTEST_MAIN(StartupSearchTest)
#include "test_startup_search.moc"
