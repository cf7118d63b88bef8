// The permission gate, the listening pill and the lock and sever buttons, driven as a user (or a
// screen reader) would: controls found by their accessible names, pressed with the keyboard, and
// what they show read from the painted pixels.
#include "Painted.h"
#include "ScriptedVoice.h"

#include "LinkFixture.h"

#include "core/VirtualClock.h"
#include "shell/ControlRow.h"
#include "shell/ShellState.h"
#include "kit/ZuveTheme.h"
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

Q_DECLARE_METATYPE(zd::ZuvePermState)

namespace {

// The visible controls of `widget` that can be pressed, by accessible name.
QStringList visibleButtons(QWidget* widget)
{
    QStringList names;
    for (auto* button : widget->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(widget))
            names << button->accessibleName();
    return names;
}

QAbstractButton* button(QWidget* widget, const QString& name)
{
    for (auto* b : widget->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name && b->isVisibleTo(widget))
            return b;
    return nullptr;
}

void press(QAbstractButton* b)
{
    QVERIFY(b);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

struct Gate {
    VirtualClock clock;
    scripted::Platform platform;
    VoiceManager voice{clock, platform.make()};
    int settingsOpened = 0;
    PermissionGate gate{voice, nullptr, [this] { ++settingsOpened; }};
    Gate()
    {
        platform.authority->mic = AuthStatus::NotDetermined;
        gate.resize(980, 640);
    }
    // Shown, it asks; the user refuses.
    void refuse()
    {
        gate.show();
        platform.authority->answerMic(false);
        clock.settle();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the new content is laid out
    }
};

QLabel* messageLabel(QWidget* gate)
{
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
    void lockAndSeverButtonsAreReachableAndPressable();
    void controlRowMakesRoomWhenThePillGrows();
};

void VoiceControlsTest::gateContentFollowsThePermissionState_data()
{
    QTest::addColumn<ZuvePermState>("state");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("unknown") << ZuvePermState::Unknown << GateTexts::askMessage << QStringList{GateTexts::grant};
    QTest::newRow("requesting") << ZuvePermState::Requesting << GateTexts::askMessage << QStringList{GateTexts::waiting};
    QTest::newRow("denied") << ZuvePermState::Denied << GateTexts::deniedMessage
                            << QStringList{GateTexts::openSettings, GateTexts::continueAfterEnabling};
}

void VoiceControlsTest::gateContentFollowsThePermissionState()
{
    QFETCH(ZuvePermState, state);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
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
    QCOMPARE(visibleButtons(&g.gate), QStringList{GateTexts::grant});
    g.gate.show();
    QCOMPARE(g.platform.authority->micRequests, 1);
    QCOMPARE(visibleButtons(&g.gate), QStringList{GateTexts::waiting});
    QCOMPARE(messageLabel(&g.gate)->text(), GateTexts::askMessage);
    // Pressing it again asks nothing more.
    press(button(&g.gate, GateTexts::waiting));
    QCOMPARE(g.platform.authority->micRequests, 1);
    g.platform.authority->answerMic(true);
    g.clock.settle();
    QCOMPARE(g.voice.permState(), ZuvePermState::Granted);
}

void VoiceControlsTest::deniedGateOpensSettingsAndChecksAgain()
{
    Gate g;
    g.refuse();
    QCOMPARE(visibleButtons(&g.gate), (QStringList{GateTexts::openSettings, GateTexts::continueAfterEnabling}));
    QLabel* message = messageLabel(&g.gate);
    QCOMPARE(message->text(), GateTexts::deniedMessage);
    // Every line of it is on screen: wrapped at 440, and as tall as its lines need.
    QCOMPARE(message->width(), 440);
    QVERIFY(message->height() >= message->heightForWidth(message->width()));
    QVERIFY(painted::strongestInk(painted::pixelsOf(message)).lightness() > 150);

    press(button(&g.gate, GateTexts::openSettings));
    QCOMPARE(g.settingsOpened, 1);
    // Still refused: the denied content stays.
    press(button(&g.gate, GateTexts::continueAfterEnabling));
    QCOMPARE(g.voice.permState(), ZuvePermState::Denied);
    QCOMPARE(visibleButtons(&g.gate).size(), 2);
    g.platform.authority->mic = AuthStatus::Authorized;
    press(button(&g.gate, GateTexts::continueAfterEnabling));
    QCOMPARE(g.voice.permState(), ZuvePermState::Granted);
}

void VoiceControlsTest::returningToTheProgramChecksAgain()
{
    Gate g;
    g.refuse();
    QCOMPARE(g.voice.permState(), ZuvePermState::Denied);
    g.platform.authority->mic = AuthStatus::Authorized;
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
    QTest::newRow("idle") << "idle" << "IDLE" << QColor(Qt::white);
    QTest::newRow("listening") << "listening" << "LISTENING" << Zuve::ok();
    QTest::newRow("playing an answer") << "speaking" << "ZUVE SPEAKING" << Zuve::ember();
}

void VoiceControlsTest::pillShowsTheTurn()
{
    QFETCH(QString, state);
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    VirtualClock clock;
    scripted::Platform platform;
    VoiceManager voice(clock, platform.make());
    voice.requestPermissionsEarly();
    ListeningPill pill(voice);
    pill.resize(pill.sizeHint());
    if (state != u"idle")
        voice.activate(false);
    QTemporaryDir replies;
    platform.replyFolder = replies.path();
    if (state == u"speaking")
        voice.playVoiceData(QByteArray("ID3"));
    QCOMPARE(pill.accessibleName(), label);
    QCOMPARE(pillLook(voice.listening(), voice.speaking(), voice.level()).label, label);
    QVERIFY(pill.sizeHint().width() >= QFontMetrics(pill.font()).horizontalAdvance(label));
    // The label's glyphs are painted in the state's colour.
    const QImage pixels = painted::pixelsOf(&pill);
    const QColor ink = painted::strongestInk(pixels, QRect(30, 12, pixels.width() - 44, 16));
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 90;
    };
    QVERIFY2(near(ink, colour) || (state == u"idle" && ink.lightness() > 100 && ink.saturation() < 30),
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
    const QPoint dotCentre(14 + 4, pill.height() / 2);
    const auto dotGreen = [&] { return QColor(painted::pixelsOf(&pill).pixel(dotCentre)).green(); };
    const int quiet = dotGreen();
    const std::vector<float> loud(1024, 0.3f);
    platform.capture->feed(loud);
    clock.settle();
    QCOMPARE(voice.level(), 1.0);
    const int full = dotGreen();
    QVERIFY2(full > quiet + 60, qPrintable(QStringLiteral("%1 vs %2").arg(full).arg(quiet)));
    QVERIFY(std::abs(full - Zuve::ok().green()) < 25);
}

void VoiceControlsTest::lockAndSeverButtonsAreReachableAndPressable()
{
    QWidget row;
    int locks = 0;
    int severs = 0;
    auto* layout = new QHBoxLayout(&row);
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

    granted.voice.playVoiceData(QByteArray("ID3")); // "ZUVE SPEAKING"
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(row.pill()->width(), row.pill()->sizeHint().width());
    QVERIFY(row.pill()->width() > idleWidth);
    QCOMPARE(refit.size(), 1);
    // The grown pill is still inside the row's input mask, so it is drawn and clickable whole.
    QVERIFY(row.mask().contains(row.pill()->geometry()));
    QVERIFY(row.pill()->geometry().right() < row.lockButton()->geometry().left());
}

QTEST_MAIN(VoiceControlsTest)
#include "test_voice_controls.moc"
