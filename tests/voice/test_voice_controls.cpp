// The permission gate, the listening pill, the microphone switch, the line of what was heard and
// the lock and sever buttons, driven as a user (or a screen reader) would: controls found by their
// accessible names, pressed with the keyboard, and what they show read from the painted pixels.
#include "Painted.h"
#include "ScriptedVoice.h"

#include "LinkFixture.h"

#include "core/VirtualClock.h"
#include "shell/ControlRow.h"
#include "shell/ShellState.h"
#include "kit/ZuveTheme.h"
#include "voice/VoiceCaption.h"
#include "voice/VoiceControlStates.h"
#include "voice/VoiceControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zd;

// Registers the permission enum with the meta-type system so that QTest::addColumn and QFETCH can
// carry it in the gate table; without it the data-driven gate test does not compile.
Q_DECLARE_METATYPE(zd::ZuvePermState)

namespace {

// The visible controls of `widget` that can be pressed, by accessible name.
QStringList visibleButtons(QWidget* widget)
{
    // Children are collected at any depth in the order findChildren gives, and the comparisons
    // with QStringList below depend on that order. isVisibleTo judges visibility relative to the
    // widget, so the list is right even before the widget itself is shown.
    QStringList names;
    for (auto* button : widget->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(widget))
            names << button->accessibleName();
    return names;
}

// Returns the first visible control with that accessible name, or nullptr when none matches or the
// match is hidden.
QAbstractButton* button(QWidget* widget, const QString& name)
{
    for (auto* b : widget->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name && b->isVisibleTo(widget))
            return b;
    return nullptr;
}

void press(QAbstractButton* b)
{
    // A failed check here returns only from press; the calling test's later checks still run.
    QVERIFY(b);
    // Focus first, so that the Space key reaches the button the way it would for a keyboard user;
    // Space on a focused QAbstractButton clicks it.
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

// Members are built in declaration order, so the clock and the scripted platform must stay above
// the voice that takes them, and settingsOpened and the voice must stay above the gate that uses
// them.
struct Gate {
    VirtualClock clock;
    scripted::Platform platform;
    VoiceManager voice{clock, platform.make()};
    int settingsOpened = 0;
    // The callback only counts how often the gate asks for the settings to be opened, so tests can
    // check that one press gives exactly one call.
    PermissionGate gate{voice, nullptr, [this] { ++settingsOpened; }};
    Gate()
    {
        // Undecided authority is what makes showing the gate send one microphone request.
        platform.authority->mic = AuthStatus::NotDetermined;
        gate.resize(980, 640);
    }
    // Shown, it asks; the user refuses.
    void refuse()
    {
        // Showing the gate sends the request. The refusal is then answered and settled on the
        // virtual clock. The pending layout is flushed so that the denied content has its final
        // geometry before any sizes are read.
        gate.show();
        platform.authority->answerMic(false);
        clock.settle();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the new content is laid out
    }
};

QLabel* messageLabel(QWidget* gate)
{
    // The message is taken to be the first label whose text spans more than one line; callers
    // dereference the result directly, so every message text checked must hold a newline.
    for (auto* label : gate->findChildren<QLabel*>())
        if (label->text().contains(u'\n'))
            return label;
    return nullptr;
}

} // namespace

class VoiceControlsTest : public QObject {
    Q_OBJECT

private slots:
    void gateContentFollowsThePermissionState_data();
    void gateContentFollowsThePermissionState();
    void gateAsksWhenShownAndWaitsForTheAnswer();
    void deniedGateOpensSettingsAndChecksAgain();
    void returningToTheProgramChecksAgain();
    void pillShowsTheTurn_data();
    void pillShowsTheTurn();
    void pillDotFollowsTheLevelWhileListening();
    void statusLineSaysWhyThereIsNoMicrophone();
    void captionShowsWhatIsHeardAndAskedThenFades_data();
    void captionShowsWhatIsHeardAndAskedThenFades();
    void longCaptionStaysOnOneShortenedLine();
    void micToggleTurnsTheVoiceOffAndOnAgain();
    void lockAndSeverButtonsAreReachableAndPressable();
    void controlRowMakesRoomWhenThePillGrows();
};

// Each row pairs a permission state with the message and, in order, the buttons the gate must
// offer for it.
void VoiceControlsTest::gateContentFollowsThePermissionState_data()
{
    QTest::addColumn<ZuvePermState>("state");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("unknown") << ZuvePermState::Unknown << GateTexts::askMessage() << QStringList{GateTexts::grant()};
    QTest::newRow("requesting") << ZuvePermState::Requesting << GateTexts::askMessage() << QStringList{GateTexts::waiting()};
    QTest::newRow("denied") << ZuvePermState::Denied << GateTexts::deniedMessage()
                            << QStringList{GateTexts::openSettings(), GateTexts::continueAfterEnabling()};
}

void VoiceControlsTest::gateContentFollowsThePermissionState()
{
    QFETCH(ZuvePermState, state);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    // gateContent depends on the state alone, so the table is checked without building a widget.
    const GateContent content = gateContent(state);
    QCOMPARE(content.message, message);
    QCOMPARE(content.buttons, buttons);
    // The Linux truth: nothing here sends the user to a Mac's settings.
    QVERIFY(!content.message.contains(QStringLiteral("System Settings")));
    QVERIFY(!content.message.contains(QStringLiteral("Mac")));
}

void VoiceControlsTest::gateAsksWhenShownAndWaitsForTheAnswer()
{
    Gate g;
    // Before it is shown, the gate offers only the grant button and has asked nothing.
    QCOMPARE(visibleButtons(&g.gate), QStringList{GateTexts::grant()});
    g.gate.show();
    QCOMPARE(g.platform.authority->micRequests, 1);
    QCOMPARE(visibleButtons(&g.gate), QStringList{GateTexts::waiting()});
    QCOMPARE(messageLabel(&g.gate)->text(), GateTexts::askMessage());
    // Pressing it again asks nothing more.
    press(button(&g.gate, GateTexts::waiting()));
    QCOMPARE(g.platform.authority->micRequests, 1);
    // The answer only takes effect once the clock settles.
    g.platform.authority->answerMic(true);
    g.clock.settle();
    QCOMPARE(g.voice.permState(), ZuvePermState::Granted);
}

void VoiceControlsTest::deniedGateOpensSettingsAndChecksAgain()
{
    Gate g;
    g.refuse();
    QCOMPARE(visibleButtons(&g.gate), (QStringList{GateTexts::openSettings(), GateTexts::continueAfterEnabling()}));
    QLabel* message = messageLabel(&g.gate);
    QCOMPARE(message->text(), GateTexts::deniedMessage());
    // Every line of it is on screen: wrapped at 440, and as tall as its lines need.
    QCOMPARE(message->width(), 440);
    QVERIFY(message->height() >= message->heightForWidth(message->width()));
    // The strongest ink in the label must be light, with a lightness above 150 on a scale of 255,
    // so the text is readable rather than merely present.
    QVERIFY(painted::strongestInk(painted::pixelsOf(message)).lightness() > 150);

    press(button(&g.gate, GateTexts::openSettings()));
    QCOMPARE(g.settingsOpened, 1);
    // Still refused: the denied content stays.
    press(button(&g.gate, GateTexts::continueAfterEnabling()));
    QCOMPARE(g.voice.permState(), ZuvePermState::Denied);
    QCOMPARE(visibleButtons(&g.gate).size(), 2);
    g.platform.authority->mic = AuthStatus::Authorized;
    press(button(&g.gate, GateTexts::continueAfterEnabling()));
    QCOMPARE(g.voice.permState(), ZuvePermState::Granted);
}

void VoiceControlsTest::returningToTheProgramChecksAgain()
{
    Gate g;
    g.refuse();
    QCOMPARE(g.voice.permState(), ZuvePermState::Denied);
    g.platform.authority->mic = AuthStatus::Authorized;
    // Emitting the application-state signal directly stands in for the user leaving and returning.
    // Going inactive must not re-check; becoming active must.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(g.voice.permState(), ZuvePermState::Denied);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(g.voice.permState(), ZuvePermState::Granted);
}

void VoiceControlsTest::pillShowsTheTurn_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("description");
    // The white rows, idle and off, also accept a light grey in the pixel check below.
    QTest::newRow("idle") << "idle" << "IDLE" << QColor(Qt::white) << PillTexts::idleLine();
    QTest::newRow("listening") << "listening" << "LISTENING" << Zuve::ok() << PillTexts::listeningLine();
    QTest::newRow("playing an answer") << "speaking" << "ZUVE SPEAKING" << Zuve::ember() << PillTexts::speakingLine();
    QTest::newRow("no microphone") << "nomic" << "NO MIC" << Zuve::danger() << PillTexts::noMicrophoneLine();
    QTest::newRow("microphone switched off") << "off" << "MIC OFF" << QColor(Qt::white) << PillTexts::micOffLine();
}

void VoiceControlsTest::pillShowsTheTurn()
{
    QFETCH(QString, state);
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    QFETCH(QString, description);
    VirtualClock clock;
    scripted::Platform platform;
    VoiceManager voice(clock, platform.make());
    voice.requestPermissionsEarly();
    ListeningPill pill(voice);
    // Only the no-microphone row makes the capture fail to open.
    platform.capture->opens = state != u"nomic";
    // Every row except idle activates the voice; the off row then switches it off after
    // activation.
    if (state != u"idle")
        voice.activate(false);
    if (state == u"off")
        voice.setVoiceOn(false);
    pill.resize(pill.sizeHint());
    QTemporaryDir replies;
    // The reply folder is set before playing, and the temporary directory lives until the end of
    // the test.
    platform.replyFolder = replies.path();
    if (state == u"speaking")
        voice.playVoiceData(QByteArray("ID3"));
    QCOMPARE(pill.accessibleName(), label);
    QCOMPARE(pill.accessibleDescription(), description);
    // pillLook maps the raw voice state to the same label, so the widget and the pure mapping must
    // agree.
    QCOMPARE(pillLook(voice.listening(), voice.speaking(), voice.level(), voice.micState()).label, label);
    // The size hint must be at least as wide as the label's text in the pill's own font, so the
    // label is never cut.
    QVERIFY(pill.sizeHint().width() >= QFontMetrics(pill.font()).horizontalAdvance(label));
    // The label's glyphs are painted in the state's colour.
    const QImage pixels = painted::pixelsOf(&pill);
    // Only ink inside this rectangle of the pill decides the colour, so painting outside it cannot
    // win.
    const QColor ink = painted::strongestInk(pixels, QRect(30, 12, pixels.width() - 44, 16));
    // Colours are near when their summed channel differences stay under 90. For example, white
    // (255,255,255) against (230,240,250) gives 25+15+5=45 and passes.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 90;
    };
    const bool grey = state == u"idle" || state == u"off";
    // On failure, the colour actually found is printed.
    QVERIFY2(near(ink, colour) || (grey && ink.lightness() > 100 && ink.saturation() < 30),
             qPrintable(ink.name()));
}

void VoiceControlsTest::pillDotFollowsTheLevelWhileListening()
{
    VirtualClock clock;
    scripted::Platform platform;
    VoiceManager voice(clock, platform.make());
    voice.requestPermissionsEarly();
    voice.activate(false);
    ListeningPill pill(voice);
    pill.resize(pill.sizeHint());
    // The pixel sampled is the one at x = 18 and half the pill's height; its green channel is read
    // before and after sound arrives.
    const QPoint dotCentre(14 + 4, pill.height() / 2);
    const auto dotGreen = [&] { return QColor(painted::pixelsOf(&pill).pixel(dotCentre)).green(); };
    const int quiet = dotGreen();
    // 1024 samples at 0.3 drive the level to its full 1.0, as the next check asserts.
    const std::vector<float> loud(1024, 0.3f);
    platform.capture->feed(loud);
    clock.settle();
    QCOMPARE(voice.level(), 1.0);
    const int full = dotGreen();
    // At full level the dot's green must rise more than 60 above its quiet value and land within
    // 25 of the listening colour's green.
    QVERIFY2(full > quiet + 60, qPrintable(QStringLiteral("%1 vs %2").arg(full).arg(quiet)));
    QVERIFY(std::abs(full - Zuve::ok().green()) < 25);
}

void VoiceControlsTest::statusLineSaysWhyThereIsNoMicrophone()
{
    VirtualClock clock;
    scripted::Platform platform;
    VoiceManager voice(clock, platform.make());
    VoiceCaption caption(voice, clock);
    VoiceStatusLine line(voice, caption);
    line.resize(420, line.height());
    voice.requestPermissionsEarly();
    // Permission alone does not show a line; the line appears only once activation fails to open
    // the microphone.
    QCOMPARE(line.text(), QString());
    platform.capture->opens = false;
    voice.activate(false);
    QCOMPARE(line.text(), PillTexts::noMicrophoneLine());
    QCOMPARE(line.accessibleName(), PillTexts::noMicrophoneLine());
    QVERIFY(!line.isHidden());
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(&line)), Zuve::danger(), 90));
    // It stays while the microphone is missing: no fade takes the reason away.
    clock.advance(VoiceCaption::Hold + VoiceCaption::Fade + 1);
    QCOMPARE(line.text(), PillTexts::noMicrophoneLine());
    // Found when the system's inputs change: the line goes.
    platform.capture->changeInputs(true);
    QVERIFY(voice.listening());
    QCOMPARE(line.text(), QString());
    QVERIFY(line.isHidden());
    QCOMPARE(painted::strongestInk(painted::pixelsOf(&line)), QColor(Qt::black));
}

void VoiceControlsTest::captionShowsWhatIsHeardAndAskedThenFades_data()
{
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("shown");
    // Without a puck the utterance is only acknowledged: the words heard stay the caption.
    QTest::newRow("words heard, no puck to ask") << false << "“what time is it”";
    QTest::newRow("the question as sent to the puck") << true << "Asked: “what time is it”";
}

void VoiceControlsTest::captionShowsWhatIsHeardAndAskedThenFades()
{
    QFETCH(bool, sent);
    QFETCH(QString, shown);
    LinkFixture link;
    auto& device = link.world.addPuck(QStringLiteral("Pearl"), -50);
    if (sent)
        link.connectTo(device);
    else
        link.start();
    scripted::GrantedVoice granted(link.clock);
    VoiceManager& voice = granted.voice;
    voice.bt = link.bt.get();
    VoiceCaption caption(voice, link.clock);
    VoiceStatusLine line(voice, caption);
    line.resize(420, line.height());
    voice.activate(false);
    // How far the strongest ink stands from the black behind it.
    const auto strength = [&] {
        return painted::inkDistance(painted::strongestInk(painted::pixelsOf(&line)).rgba(), qRgb(0, 0, 0));
    };
    QCOMPARE(strength(), 0);

    // Partial results appear at once, in quotes, before the utterance ends.
    granted.platform.recognizer->partial(QStringLiteral("what time"));
    QCOMPARE(line.text(), QStringLiteral("“what time”"));
    granted.platform.recognizer->partial(QStringLiteral("what time is it"));
    // Silence for the full timeout ends the utterance. Without a puck, one acknowledgement is
    // played; with a puck, nothing is played.
    link.clock.advance(VoiceManager::SilenceTimeout);
    QCOMPARE(granted.platform.player->played.size(), sent ? 0 : 1); // sent, or acknowledged
    QCOMPARE(line.text(), shown);
    QCOMPARE(line.accessibleName(), shown);
    QVERIFY(!line.isHidden());
    const int full = strength();
    QVERIFY2(full > 150, qPrintable(QString::number(full)));

    // The heard words last changed before the silence ran out; the question when it was sent.
    const double age = sent ? 0 : VoiceManager::SilenceTimeout;
    link.clock.advance(VoiceCaption::Hold - age - 0.05);
    QCOMPARE(strength(), full);
    // Halfway through the fade, the strength must sit between 10 and 30 below full.
    link.clock.advance(0.05 + VoiceCaption::Fade / 2);
    const int half = strength();
    QVERIFY2(half < full - 30 && half > 10, qPrintable(QStringLiteral("%1 of %2").arg(half).arg(full)));
    // The rest of the fade plus 0.01 empties and hides the line, leaving no ink.
    link.clock.advance(VoiceCaption::Fade / 2 + 0.01);
    QCOMPARE(line.text(), QString());
    QVERIFY(line.isHidden());
    QCOMPARE(strength(), 0);
}

void VoiceControlsTest::longCaptionStaysOnOneShortenedLine()
{
    VirtualClock clock;
    scripted::GrantedVoice granted(clock);
    VoiceCaption caption(granted.voice, clock);
    VoiceStatusLine line(granted.voice, caption);
    // A width of 200 is far too narrow for the long utterance, which forces shortening.
    line.resize(200, line.height());
    granted.voice.activate(false);
    granted.platform.recognizer->partial(
        QStringLiteral("tell me\nabout <b>the</b> weather on the puck today and tomorrow and the day after"));
    // One line, the markup as typed, the whole of it for a screen reader.
    QVERIFY(!line.text().contains(u'\n'));
    // Markup is shown as typed, not rendered. The text and the accessible name agree, so
    // shortening is checked only in the pixels.
    QVERIFY(line.text().contains(QStringLiteral("<b>the</b>")));
    QCOMPARE(line.accessibleName(), line.text());
    const QImage pixels = painted::pixelsOf(&line);
    // Exactly one horizontal band of ink means the newline did not start a second painted line.
    QCOMPARE(painted::inkBands(pixels), 1);
    // Shortened to the width it has: the last column stays clear of the text.
    int inkInLastColumns = 0;
    // The top-left pixel is taken as the background. Any pixel in the last three columns that
    // differs from it by more than 60 counts as ink, and none may.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = pixels.width() - 3; x < pixels.width(); ++x)
            inkInLastColumns += painted::inkDistance(pixels.pixel(x, y), pixels.pixel(0, 0)) > 60;
    QCOMPARE(inkInLastColumns, 0);
    // Locking clears it at once.
    granted.voice.lock();
    QCOMPARE(line.text(), QString());
}

void VoiceControlsTest::micToggleTurnsTheVoiceOffAndOnAgain()
{
    LinkFixture link;
    link.start();
    scripted::GrantedVoice granted(link.clock);
    ShellState shell(*link.bt, granted.voice);
    ControlRow row(shell, link.clock);
    row.resize(1280, 80);
    row.show();
    // The row must be the active window for key clicks to reach its controls.
    QApplication::setActiveWindow(&row);
    granted.platform.capture->opens = false; // no sound server yet
    granted.voice.activate(false);
    QCOMPARE(row.pill()->accessibleName(), PillTexts::noMicrophone());

    QAbstractButton* mic = button(&row, PillTexts::micToggleName());
    QVERIFY(mic);
    QVERIFY(mic->isCheckable());
    // Checked means the voice is on, even while the microphone is missing.
    QVERIFY(mic->isChecked());
    QVERIFY(mic->focusPolicy() & Qt::TabFocus);
    // The toggle lies wholly inside the row's input mask, so all of it can be clicked.
    QVERIFY(row.mask().contains(mic->geometry()));
    press(mic);
    QVERIFY(!mic->isChecked());
    QVERIFY(!granted.platform.capture->open);
    QCOMPARE(row.pill()->accessibleName(), PillTexts::micOff());
    // The symbol, inside the focus ring.
    const QImage symbol = painted::pixelsOf(mic);
    // The off symbol is looked for in the 16-by-16 square at (10,10), inside the focus ring, and
    // must be drawn in the danger colour.
    QVERIFY(painted::close(painted::strongestInk(symbol, QRect(10, 10, 16, 16)), Zuve::danger(), 90));

    // The sound server has come up meanwhile: turning the voice on again tries the microphone anew.
    granted.platform.capture->opens = true;
    // Return works as well as Space. Switching on again retries the capture, which now opens, so
    // the voice starts listening.
    QTest::keyClick(mic, Qt::Key_Return);
    QVERIFY(mic->isChecked());
    QVERIFY(granted.platform.capture->open);
    QVERIFY(granted.voice.listening());
    QCOMPARE(row.pill()->accessibleName(), QStringLiteral("LISTENING"));
}

void VoiceControlsTest::lockAndSeverButtonsAreReachableAndPressable()
{
    QWidget row;
    int locks = 0;
    int severs = 0;
    auto* layout = new QHBoxLayout(&row);
    // The buttons are built by the factories alone, outside any control row; the counters prove
    // each callback runs once per press.
    auto* lock = makeLockButton([&] { ++locks; }, &row);
    auto* sever = makeSeverButton([&] { ++severs; }, &row);
    layout->addWidget(lock);
    layout->addWidget(sever);
    row.show();
    QApplication::setActiveWindow(&row);
    QCOMPARE(lock->accessibleName(), QStringLiteral("LOCK"));
    QCOMPARE(sever->accessibleName(), QStringLiteral("SEVER LINK"));
    QVERIFY(lock->focusPolicy() & Qt::TabFocus);
    QVERIFY(sever->focusPolicy() & Qt::TabFocus);
    lock->setFocus();
    QTest::keyClick(lock, Qt::Key_Return);
    QCOMPARE(locks, 1);
    // Tab from the lock button must land on sever, showing both are in the focus chain in that
    // order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sever);
    QTest::keyClick(sever, Qt::Key_Space);
    QCOMPARE(severs, 1);
}

void VoiceControlsTest::controlRowMakesRoomWhenThePillGrows()
{
    LinkFixture link;
    link.start();
    scripted::GrantedVoice granted(link.clock);
    QTemporaryDir replies;
    granted.platform.replyFolder = replies.path();
    ShellState shell(*link.bt, granted.voice);
    ControlRow row(shell, link.clock);
    row.resize(1280, 80);
    row.show();
    QSignalSpy refit(&row, &ControlRow::controlsWidthChanged);
    const int idleWidth = row.pill()->width();

    // Playing a reply switches the pill to its longest label.
    granted.voice.playVoiceData(QByteArray("ID3")); // "ZUVE SPEAKING"
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The controls' width is 16, plus the four controls' widths, plus three gaps of 10 between
    // them, read after the layout has been flushed.
    QCOMPARE(row.controlsWidth(), 16 + row.micToggle()->width() + row.pill()->width() + row.lockButton()->width()
                                      + row.severButton()->width() + 3 * 10);
    QCOMPARE(row.pill()->width(), row.pill()->sizeHint().width());
    QVERIFY(row.pill()->width() > idleWidth);
    // The width change is announced exactly once, so listeners refit the row a single time.
    QCOMPARE(refit.size(), 1);
    // The grown pill is still inside the row's input mask, so it is drawn and clickable whole.
    QVERIFY(row.mask().contains(row.pill()->geometry()));
    // The grown pill still ends left of the lock button, so the two do not overlap.
    QVERIFY(row.pill()->geometry().right() < row.lockButton()->geometry().left());
}

QTEST_MAIN(VoiceControlsTest)
#include "test_voice_controls.moc"
