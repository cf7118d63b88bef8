// The start-up sequence: what it shows at each moment (header, phrase, cards, ring), its phases,
// timers and guards on the virtual clock, the music's fades, and the screen as a user meets it:
// cards reached and chosen by keyboard or mouse, the wipe and the pictures as painted.
#include "LinkFixture.h"
#include "Painted.h"

#include "kit/FrameClock.h"
#include "kit/Resources.h"
#include "kit/ZuveTheme.h"
#include "shell/ContentView.h"
#include "shell/ShellState.h"
#include "startup/BrandRing.h"
#include "startup/PuckCard.h"
#include "startup/RevealLook.h"
#include "startup/RevealSequence.h"
#include "startup/StartupAudio.h"
#include "startup/StartupReveal.h"

#include <QApplication>
#include <QBackingStore>
#include <QTest>

#include <numbers>

using namespace zd;
using reveal::CardState;
using reveal::Phase;
using Kind = LinkState::Kind;

namespace {

QList<ZuveDevice> devicesNamed(const QStringList& names)
{
    QList<ZuveDevice> devices;
    // RSSI starts at −50 and drops by one per device, so the first name is the strongest; each
    // device gets a fresh id.
    int rssi = -50;
    for (const QString& name : names)
        devices.append({QUuid::createUuid(), name, rssi--, {}});
    return devices;
}

// A sequence over a simulated neighbourhood of pucks, on the virtual clock, with silent sounds.
struct Sequence {
    LinkFixture link;
    QList<sim::SimDevice*> pucks;
    SilentStartupAudio audio;
    int done = 0;
    std::unique_ptr<RevealSequence> sequence;

    explicit Sequence(const QStringList& names = {QStringLiteral("Zuve Puck Pearl"), QStringLiteral("Zuve Puck Onyx")},
                      bool music = true)
        : audio(music)
    {
        // Pucks get RSSI −50, −55, … in the order named, so the first name is the strongest.
        for (const QString& name : names)
            pucks.append(&link.world.addPuck(name, -50 - int(pucks.size()) * 5));
        link.start();
        // done counts each finishing call of the sequence. The sequence starts at once, so every
        // phase time in the tests is measured from here.
        sequence = std::make_unique<RevealSequence>(*link.bt, link.clock, audio, [this] { ++done; });
        sequence->start();
    }
    // The sequence is destroyed first, before the link, clock and audio it was built on.
    ~Sequence() { sequence.reset(); }
    void advance(double seconds) { link.clock.advance(seconds); }
    // Into the choosing phase with every puck listed.
    void untilChoosing() { advance(RevealSequence::ChoosingAfter); }
    const sim::SimDevice& chosenPuck() const
    {
        // selected() is dereferenced unchecked, so this must only be called after a choice. The
        // device's peripheral id is matched against the simulated pucks.
        const ZuveDevice& device = link.bt->devices().at(*sequence->selected());
        for (const sim::SimDevice* puck : pucks)
            if (puck->id == device.peripheral)
                return *puck;
        // qFatal ends the test run if no simulated puck matches.
        qFatal("the chosen device is not one of the pucks");
    }
};

// The start-up screen alone in a window of `size`, over the given pucks.
struct Screen {
    LinkFixture link;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<StartupReveal> reveal;
    int done = 0;

    Screen(const QStringList& names, QSize size = {1280, 800})
    {
        // RSSI drops by 4 before each use, giving −56, −60, −64, and jitter 0 keeps these values
        // fixed. The accessible names compared below depend on that.
        int rssi = -52;
        for (const QString& name : names)
            link.world.addPuck(name, rssi -= 4).advertising.rssiJitter = 0;
        link.start();
        frames = std::make_unique<FrameClock>(link.clock);
        reveal = std::make_unique<StartupReveal>(*link.bt, [this] { ++done; }, std::make_unique<SilentStartupAudio>());
        reveal->resize(size);
        reveal->show();
        // The screen is made the active window so that key presses reach its focus chain.
        QApplication::setActiveWindow(reveal.get());
    }
    ~Screen()
    {
        // The screen is destroyed before the frame clock, and both before the link they run on.
        reveal.reset();
        frames.reset();
    }
    void advance(double seconds)
    {
        link.clock.advance(seconds);
        // The clock moves first and the frame tick follows, so each advance steps one frame at the
        // new time.
        frames->tick();
    }
    // One pixel format for every read.
    QImage picture() { return reveal->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

bool dark(const QColor& c)
{
    // Dark means the channel sum is under 75, an average under 25 per channel.
    return c.red() + c.green() + c.blue() < 3 * 25;
}

} // namespace

class StartupRevealTest : public QObject {
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void phrase_data();
    void phrase();
    void onlyTheFirstThreeDevicesGetCards();
    void pearlInAnyCasePicksTheLightPuck_data();
    void pearlInAnyCasePicksTheLightPuck();
    void derivedLooks_data();
    void derivedLooks();

    void phasesFromStartToDone();
    void tapsOutsideChoosingAreIgnored_data();
    void tapsOutsideChoosingAreIgnored();
    void connectionAndFallbackEnterTheVoiceStageOnce_data();
    void connectionAndFallbackEnterTheVoiceStageOnce();
    void musicFadesInAndOutAndItsAbsenceKeepsTheTiming_data();
    void musicFadesInAndOutAndItsAbsenceKeepsTheTiming();
    void soundsAreLookedUpByName();

    void cardsAreReachedAndChosenByKeyboard();
    void cardsStayInsideASmallWindow();
    void brandMarkIsWipedInCounterClockwiseFromTheTop();
    void theWindowsFirstFrameIsTheBlackFieldAlone();
    void cardPicturesFollowTheFinish();
    void choosingACardConnectsAndEndsInTheMainLayout();
};

void StartupRevealTest::header_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("tp");
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("text");

    // During Initializing the header types by the total time t: nothing at 1.2 s, "i" at 1.3 and
    // "in" at 1.4. In later phases it types by the phase time tp, so Choosing at t = 7.0 shows
    // nothing at tp = 0.2 and "sc" at tp = 0.31.
    QTest::newRow("initializing, before its delay") << Phase::Initializing << 1.2 << 1.2 << 0 << QString();
    QTest::newRow("initializing, first letter") << Phase::Initializing << 1.3 << 1.3 << 0 << QStringLiteral("i");
    QTest::newRow("initializing, two letters") << Phase::Initializing << 1.4 << 1.4 << 0 << QStringLiteral("in");
    QTest::newRow("initializing, whole") << Phase::Initializing << 6.0 << 6.0 << 3
                                         << QStringLiteral("initializing... standby for puck detection");
    // In Choosing the device count picks the text: none gives the scanning line, one the singular,
    // and two or more the plural.
    QTest::newRow("scanning, before its delay") << Phase::Choosing << 7.0 << 0.2 << 0 << QString();
    QTest::newRow("scanning, by phase time") << Phase::Choosing << 7.0 << 0.31 << 0 << QStringLiteral("sc");
    QTest::newRow("scanning, whole") << Phase::Choosing << 20.0 << 9.0 << 0 << QStringLiteral("scanning for your puck...");
    QTest::newRow("one puck") << Phase::Choosing << 20.0 << 9.0 << 1 << QStringLiteral("1 puck detected — select");
    QTest::newRow("two pucks") << Phase::Choosing << 20.0 << 9.0 << 2 << QStringLiteral("2 pucks detected — select");
    QTest::newRow("three pucks, typing") << Phase::Choosing << 20.0 << 0.35 << 3 << QStringLiteral("3 p");
    QTest::newRow("connecting, first letter") << Phase::Connecting << 9.0 << 0.15 << 2 << QStringLiteral("c");
    QTest::newRow("connecting, whole") << Phase::Connecting << 9.0 << 5.0 << 2 << QStringLiteral("connecting & syncing now...");
    // Voice authentication has its own delay, with nothing shown at tp = 0.19, while identity
    // confirmed shows whole at tp = 0.
    QTest::newRow("voice, before its delay") << Phase::VoiceAuthentication << 9.0 << 0.19 << 2 << QString();
    QTest::newRow("voice, whole") << Phase::VoiceAuthentication << 9.0 << 5.0 << 2 << QStringLiteral("voice authentication");
    QTest::newRow("confirmed at once") << Phase::IdentityConfirmed << 9.0 << 0.0 << 2
                                       << QStringLiteral("identity confirmed · welcome back");
}

void StartupRevealTest::header()
{
    QFETCH(Phase, phase);
    QFETCH(double, t);
    QFETCH(double, tp);
    QFETCH(int, devices);
    QFETCH(QString, text);
    QCOMPARE(reveal::header(phase, t, tp, devices), text);
}

void StartupRevealTest::phrase_data()
{
    QTest::addColumn<double>("tp");
    QTest::addColumn<QString>("shown");
    // The rows agree with one letter per 0.11 s from 0.6 s on. tp = 0.6 + 11 × 0.11 shows 11
    // letters, 4.66 shows 36, and 4.67 = 0.6 + 37 × 0.11 shows all 37.
    QTest::newRow("before 0.6 s") << 0.59 << QString();
    QTest::newRow("first letter") << 0.75 << QStringLiteral("Z");
    QTest::newRow("the middle dot is one letter") << 0.6 + 11 * 0.11 << QStringLiteral("ZEVU RUVI  ");
    QTest::newRow("one short of whole") << 4.66 << QStringLiteral("ZEVU RUVI   ·   DELTA   DELTA   TANG");
    QTest::newRow("whole at 4.67 s") << 4.67 << reveal::PHRASE;
    QTest::newRow("stays whole") << 30.0 << reveal::PHRASE;
}

void StartupRevealTest::phrase()
{
    QFETCH(double, tp);
    QFETCH(QString, shown);
    // The length is checked first because the whole-at-4.67 row depends on exactly 37 characters,
    // with the middle dot counted as one.
    QCOMPARE(reveal::PHRASE.size(), 37);
    QCOMPARE(reveal::typedPhrase(tp), shown);
}

void StartupRevealTest::onlyTheFirstThreeDevicesGetCards()
{
    const QList<ZuveDevice> devices = devicesNamed({"Alpha", "Bravo", "Charlie", "Delta"});
    // Only the first three of four devices become pucks. Each id is its index in the list, and the
    // RSSI is formatted with " dBm".
    const QList<reveal::DetectedPuck> pucks = reveal::detectedPucks(devices);
    QCOMPARE(pucks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pucks[i].id, i);
        QCOMPARE(pucks[i].name, devices[i].name);
        QCOMPARE(pucks[i].rssi, QString::number(devices[i].rssi) + QStringLiteral(" dBm"));
    }
    // With fewer than three devices, every one gets a card.
    QCOMPARE(reveal::detectedPucks(devices.mid(0, 2)).size(), 2);

    // On screen: three cards, and the fourth device cannot be chosen.
    Sequence s({"Alpha", "Bravo", "Charlie", "Delta"});
    s.untilChoosing();
    QCOMPARE(s.link.bt->devices().size(), 4);
    // All four pucks are found, but only three cards are offered.
    QCOMPARE(s.sequence->pucks().size(), 3);
    QCOMPARE(s.sequence->header(), QString()); // typed from the phase's start
    s.advance(3);
    QCOMPARE(s.sequence->header(), QStringLiteral("3 pucks detected — select"));
    const auto selectedBefore = s.link.bt->selectedID();
    // Index 3 has no card, so the choice is ignored and both phase and selection stay.
    s.sequence->choose(3);
    QCOMPARE(s.sequence->phase(), Phase::Choosing);
    QCOMPARE(s.link.bt->selectedID(), selectedBefore);
    // Index 2 picks the third device.
    s.sequence->choose(2);
    QCOMPARE(s.link.bt->selectedID(), s.link.bt->devices().at(2).id);
}

void StartupRevealTest::pearlInAnyCasePicksTheLightPuck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pearl");
    // The rows show a case-insensitive match on "pearl" anywhere in the name; "Pear l" fails
    // because of the space.
    QTest::newRow("lower case") << "zuve pearl" << true;
    QTest::newRow("upper case") << "ZUVE PEARL 2" << true;
    QTest::newRow("mixed case, inside a word") << "MotherOfPeArLs" << true;
    QTest::newRow("onyx") << "Zuve Puck Onyx" << false;
    QTest::newRow("near miss") << "Pear l" << false;
}

void StartupRevealTest::pearlInAnyCasePicksTheLightPuck()
{
    QFETCH(QString, name);
    QFETCH(bool, pearl);
    const reveal::DetectedPuck puck = reveal::detectedPuck({QUuid::createUuid(), name, -58, {}}, 0);
    QCOMPARE(puck.pearl, pearl);
    QCOMPARE(puck.rssi, QStringLiteral("-58 dBm"));
    // The pearl accent is white and every other puck's is amber.
    QCOMPARE(PuckCard::accent(puck), pearl ? QColor(Qt::white) : rgb(1.0, 0.72, 0.34));
}

void StartupRevealTest::derivedLooks_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // While initializing, the wipe runs linearly from 0 at 0.8 s to 1 at 9.8 s, so 5.3 s gives
    // (5.3 − 0.8) / 9 = 0.5. Once choosing it is whole.
    QTest::newRow("wipe before 0.8 s") << "wipe 0" << 0.5 << 0.0;
    QTest::newRow("wipe halfway") << "wipe 0" << 5.3 << 0.5;
    QTest::newRow("wipe whole from 9.8 s") << "wipe 0" << 9.8 << 1.0;
    QTest::newRow("wipe whole once choosing") << "wipe 1" << 7.0 << 1.0;
    // Degrees are floored and held at 1 or more: 0.4999 × 360 ≈ 179.96 gives 179, and 0 gives 1.
    QTest::newRow("sweep never below one degree") << "degrees" << 0.0 << 1.0;
    QTest::newRow("sweep in whole degrees") << "degrees" << 0.4999 << 179.0;
    QTest::newRow("sweep full") << "degrees" << 1.0 << 360.0;
    QTest::newRow("screen fades in") << "opacity" << 0.7 << 0.5;
    QTest::newRow("screen whole") << "opacity" << 3.0 << 1.0;
    // The second argument is the time into the fade-out, which runs linearly over 1.3 s, so 0.65 s
    // is halfway.
    QTest::newRow("fade-out begins whole") << "fading" << 0.0 << 1.0;
    QTest::newRow("fade-out halfway") << "fading" << 0.65 << 0.5;
    QTest::newRow("fade-out ends at 1.3 s") << "fading" << 1.3 << 0.0;
    QTest::newRow("sync bar") << "sync" << 1.7 << 0.5;
    QTest::newRow("sync bar full") << "sync" << 5.0 << 1.0;
    QTest::newRow("cursor") << "cursor" << 0.0 << 0.4;
    QTest::newRow("bar at rest") << "bar 0" << 0.0 << 6.0;
    QTest::newRow("bar at its height") << "bar 0" << std::numbers::pi / 6 << 20.0;
}

void StartupRevealTest::derivedLooks()
{
    QFETCH(QString, what);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Starting at −1 makes an unknown name fail the comparison instead of passing.
    double got = -1;
    if (what == u"wipe 0")
        got = reveal::wipeProgress(Phase::Initializing, value);
    else if (what == u"wipe 1")
        got = reveal::wipeProgress(Phase::Choosing, value);
    else if (what == u"degrees")
        got = reveal::wipeDegrees(value);
    else if (what == u"opacity")
        got = reveal::screenOpacity(value, std::nullopt);
    else if (what == u"fading")
        got = reveal::screenOpacity(20, value);
    else if (what == u"sync")
        got = reveal::syncProgress(value);
    else if (what == u"cursor")
        got = reveal::cursorOpacity(value);
    else if (what == u"bar 0")
        got = reveal::voiceBarHeight(value, 0);
    QVERIFY2(std::abs(got - expected) < 1e-6, qPrintable(QStringLiteral("%1 ≠ %2").arg(got).arg(expected)));

    // The ring dims while the cards are up, and card states follow the choice in phase 2 only.
    QCOMPARE(reveal::ringOpacity(Phase::Choosing), 0.5);
    QCOMPARE(reveal::ringOpacity(Phase::Connecting), 0.5);
    QCOMPARE(reveal::ringOpacity(Phase::VoiceAuthentication), 1.0);
    // In Choosing every card is selectable. In Connecting only the chosen index syncs, and any
    // other index, or no choice at all, is not chosen.
    QCOMPARE(reveal::cardState(Phase::Choosing, 1, 1), CardState::Selectable);
    QCOMPARE(reveal::cardState(Phase::Connecting, 1, 1), CardState::Syncing);
    QCOMPARE(reveal::cardState(Phase::Connecting, 1, 0), CardState::NotChosen);
    QCOMPARE(reveal::cardState(Phase::Connecting, std::nullopt, 0), CardState::NotChosen);
}

void StartupRevealTest::phasesFromStartToDone()
{
    Sequence s;
    QCOMPARE(s.sequence->phase(), Phase::Initializing);
    // The choosing phase begins at 6.5 s exactly, with its phase time reset to 0.
    s.advance(6.49);
    QCOMPARE(s.sequence->phase(), Phase::Initializing);
    s.advance(0.01);
    QCOMPARE(s.sequence->phase(), Phase::Choosing);
    QCOMPARE(s.sequence->tp(), 0.0);

    // Choosing moves straight to Connecting and selects the device on the link.
    s.sequence->choose(1);
    QCOMPARE(s.sequence->phase(), Phase::Connecting);
    QCOMPARE(s.sequence->selected(), 1);
    QCOMPARE(s.link.bt->selectedID(), s.link.bt->devices().at(1).id);
    // The finished connection moves the phase to voice authentication, which plays the auth clip.
    QVERIFY(s.link.advanceUntil([&] { return s.sequence->phase() != Phase::Connecting; }));
    QVERIFY(s.link.bt->state().is(Kind::Connected));
    QVERIFY(s.chosenPuck().connected);
    QCOMPARE(s.sequence->phase(), Phase::VoiceAuthentication);
    QCOMPARE(s.audio.clips(), QStringList{"zuve_auth"});

    // Voice authentication lasts 5.6 s before the identity is confirmed and the welcome clip
    // plays.
    s.advance(5.59);
    QCOMPARE(s.sequence->phase(), Phase::VoiceAuthentication);
    s.advance(0.01);
    QCOMPARE(s.sequence->phase(), Phase::IdentityConfirmed);
    QCOMPARE(s.audio.clips(), (QStringList{"zuve_auth", "zuve_welcomeback"}));
    // The fade-out starts 8.7 s after confirmation. The done call comes 1.5 s into it, only once,
    // and the screen ends fully transparent.
    s.advance(8.69);
    QVERIFY(!s.sequence->fadingOut());
    s.advance(0.01);
    QVERIFY(s.sequence->fadingOut());
    s.advance(1.49);
    QCOMPARE(s.done, 0);
    s.advance(0.01);
    QCOMPARE(s.done, 1);
    s.advance(60);
    QCOMPARE(s.done, 1);
    QCOMPARE(s.sequence->screenOpacity(), 0.0);
}

void StartupRevealTest::tapsOutsideChoosingAreIgnored_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<Phase>("phase");
    // With the puck ignoring the connection, the fallback moves the phase on. The choice at 6.5 s
    // gives Connecting at 6.6 s, and the voice stage and confirmation have followed by 19 s and 25
    // s.
    QTest::newRow("initializing") << 3.0 << Phase::Initializing;
    QTest::newRow("connecting") << 6.6 << Phase::Connecting;
    QTest::newRow("voice authentication") << 19.0 << Phase::VoiceAuthentication;
    QTest::newRow("identity confirmed") << 25.0 << Phase::IdentityConfirmed;
}

void StartupRevealTest::tapsOutsideChoosingAreIgnored()
{
    QFETCH(double, at);
    QFETCH(Phase, phase);
    Sequence s;
    s.pucks[0]->puck->faults.ignoreConnection = true; // the fallback carries the sequence on
    if (phase != Phase::Initializing) {
        s.untilChoosing();
        s.sequence->choose(0);
    }
    // The row's time is absolute, so only the remainder from the current t is advanced.
    s.advance(at - s.sequence->t());
    QCOMPARE(s.sequence->phase(), phase);
    const auto selectedBefore = s.sequence->selected();
    const auto idBefore = s.link.bt->selectedID();
    const double tpBefore = s.sequence->tp();
    // A tap on another card must change nothing: not the phase, the selection, the link's
    // selection or the phase time.
    s.sequence->choose(1);
    QCOMPARE(s.sequence->phase(), phase);
    QCOMPARE(s.sequence->selected(), selectedBefore);
    QCOMPARE(s.link.bt->selectedID(), idBefore);
    QCOMPARE(s.sequence->tp(), tpBefore);
}

void StartupRevealTest::connectionAndFallbackEnterTheVoiceStageOnce_data()
{
    QTest::addColumn<double>("linkLatency");
    QTest::addColumn<bool>("connects");
    // The link comes up first and the fallback fires late; the fallback fires first and the link
    // comes up during the voice stage; the link never comes up.
    QTest::newRow("connection, then the late fallback") << 0.01 << true;
    QTest::newRow("fallback, then a late connection") << 13.0 << true;
    QTest::newRow("fallback alone") << 0.01 << false;
}

void StartupRevealTest::connectionAndFallbackEnterTheVoiceStageOnce()
{
    QFETCH(double, linkLatency);
    QFETCH(bool, connects);
    Sequence s;
    s.pucks[0]->puck->faults.ignoreConnection = !connects;
    // The latency is set after the pucks are listed, so only the connection is slowed.
    s.untilChoosing();
    s.link.world.latency = linkLatency;
    int voiceStages = 0;
    // Counts each entry into the voice stage; entering it twice would count 2.
    connect(s.sequence.get(), &RevealSequence::phaseChanged, [&] {
        voiceStages += s.sequence->phase() == Phase::VoiceAuthentication;
    });
    s.sequence->choose(0);
    // Only a connection with short latency reaches the voice stage before the fallback.
    const bool early = connects && linkLatency < 1;
    // At 11.99 s after the choice, the early case has passed the 5.6 s of voice authentication
    // into identity confirmed, while the others are still connecting. At 12.0 s the fallback
    // enters the voice stage for them, so in every case the count is 1.
    s.advance(11.5);
    s.link.world.latency = 0.01; // the rest of the link's set-up is quick
    s.advance(0.49);
    QCOMPARE(s.sequence->phase(), early ? Phase::IdentityConfirmed : Phase::Connecting);
    s.advance(0.01);
    QCOMPARE(voiceStages, 1);
    // The 13 s connection lands within these 3 s and must neither enter the voice stage again nor
    // replay the auth clip.
    s.advance(3.0); // past a late connection
    QCOMPARE(s.link.bt->state().is(Kind::Connected), connects);
    QCOMPARE(voiceStages, 1);
    QCOMPARE(s.audio.clips().count(QStringLiteral("zuve_auth")), 1);
    // Thirty more seconds finish the sequence once, with exactly the two clips played.
    s.advance(30);
    QCOMPARE(s.done, 1);
    QCOMPARE(s.audio.clips(), (QStringList{"zuve_auth", "zuve_welcomeback"}));
}

void StartupRevealTest::musicFadesInAndOutAndItsAbsenceKeepsTheTiming_data()
{
    QTest::addColumn<bool>("music");
    QTest::newRow("with music") << true;
    QTest::newRow("without music") << false;
}

void StartupRevealTest::musicFadesInAndOutAndItsAbsenceKeepsTheTiming()
{
    QFETCH(bool, music);
    // One puck, with the music on or off as the row says.
    Sequence s({QStringLiteral("Zuve Puck Onyx")}, music);
    QCOMPARE(s.audio.musicPlaying(), music);
    QCOMPARE(s.sequence->musicVolume().has_value(), music);
    // The volume rises over steps of 0.16 s: 0.425 after four and the full 0.85 after eight.
    s.advance(0.16 * 4);
    if (music) {
        QCOMPARE(s.audio.music(), QStringLiteral("loading_music"));
        QCOMPARE(*s.sequence->musicVolume(), 0.425);
        QCOMPARE(s.audio.volume(), 0.425);
    }
    s.advance(0.16 * 4);
    if (music)
        QCOMPARE(s.audio.volume(), 0.85);

    // Aligns the clock to the start of choosing before the choice.
    s.advance(RevealSequence::ChoosingAfter - s.sequence->t());
    s.sequence->choose(0);
    QVERIFY(s.link.advanceUntil([&] { return s.sequence->phase() == Phase::VoiceAuthentication; }));
    // 5.6 s of voice authentication plus 8.7 s of confirmation bring the fade-out.
    s.advance(5.6 + 8.7);
    QVERIFY(s.sequence->fadingOut());
    const double fadeStart = s.sequence->t();
    s.advance(1.0); // 14 of the 28 steps
    if (music) {
        // Halfway through the fade the volume is half of 0.85 and the music still plays.
        QVERIFY(std::abs(s.audio.volume() - 0.425) < 1e-9);
        QVERIFY(s.audio.musicPlaying());
    }
    s.advance(0.49);
    // The done call comes 1.5 s after the fade began, with music or without.
    QCOMPARE(s.done, 0);
    s.advance(0.01);
    QCOMPARE(s.done, 1); // 1.5 s after the fade began, music or not
    QCOMPARE(s.sequence->t() - fadeStart, 1.5);
    // By 2.0 s into the fade the music has stopped, the sequence reports no volume, and the
    // player's volume is 0.
    s.advance(0.5);
    QVERIFY(!s.audio.musicPlaying());
    QVERIFY(!s.sequence->musicVolume());
    if (music)
        QCOMPARE(s.audio.volume(), 0.0);
}

// The players say whether a sound is there to loop; nothing is loaded before it is allowed, so
// asking costs the first frame nothing.
void StartupRevealTest::soundsAreLookedUpByName()
{
    const std::unique_ptr<StartupAudio> audio = makeMediaStartupAudio();
    // An unknown name does not start, and loading_music starts only where its wav resource is
    // found.
    QVERIFY(!audio->startMusic(QStringLiteral("no_such_sound")));
    const bool present = resourcePath(QStringLiteral("loading_music"), QStringLiteral("wav")).has_value();
    QCOMPARE(audio->startMusic(QStringLiteral("loading_music")), present);
    // The remaining calls must run without failing whether or not the sound exists.
    audio->setMusicVolume(0.5);
    audio->playOnce(QStringLiteral("no_such_sound"));
    audio->stopMusic();
    // Where nobody listens, the silent players stand in.
    QVERIFY(dynamic_cast<SilentStartupAudio*>(makeStartupAudio().get()));
}

void StartupRevealTest::cardsAreReachedAndChosenByKeyboard()
{
    Screen ui({QStringLiteral("Zuve Puck Pearl"), QStringLiteral("Zuve Puck Onyx"), QStringLiteral("Desk Puck")});
    // 6.6 s is a tenth of a second into choosing.
    ui.advance(6.6);
    const QList<PuckCard*> cards = ui.reveal->cards();
    QCOMPARE(cards.size(), 3);
    QStringList names;
    for (PuckCard* card : cards)
        names << card->accessibleName();
    // The accessible names carry each card's fixed RSSI from Screen: −56, −60 and −64.
    QCOMPARE(names, (QStringList{"Zuve Puck Pearl, -56 dBm", "Zuve Puck Onyx, -60 dBm", "Desk Puck, -64 dBm"}));

    // The first Tab from the screen reaches the first card and the next Tab the second; Return
    // then chooses the focused card.
    QTest::keyClick(ui.reveal.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cards[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cards[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    RevealSequence& s = ui.reveal->sequence();
    QCOMPARE(s.phase(), Phase::Connecting);
    QCOMPARE(s.selected(), 1);
    // The chosen card syncs and shows "SYNCING…", the others are not chosen, and the link now
    // selects the onyx.
    QCOMPARE(cards[1]->state(), CardState::Syncing);
    QCOMPARE(cards[0]->state(), CardState::NotChosen);
    QCOMPARE(PuckCard::statusText(cards[1]->puck(), cards[1]->state()), QStringLiteral("SYNCING…"));
    QCOMPARE(ui.link.bt->selectedDeviceName(), QStringLiteral("Zuve Puck Onyx"));
    // A second choice changes nothing; the cards' fade-in restarted with the phase.
    QTest::keyClick(cards[2], Qt::Key_Space);
    QCOMPARE(s.selected(), 1);
    QCOMPARE(cards[2]->opacity(), 0.0);
}

void StartupRevealTest::cardsStayInsideASmallWindow()
{
    // Three cards in a 980 × 640 window must keep their label stacks inside it.
    Screen ui({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QSize(980, 640));
    ui.advance(6.6);
    const QList<PuckCard*> cards = ui.reveal->cards();
    QCOMPARE(cards.size(), 3);
    const QRect window = ui.reveal->rect();
    for (PuckCard* card : cards) {
        // The label stack (the card without its glow margin) is inside the window.
        const QRect stack = card->geometry().adjusted(int(PuckCard::Margin), int(PuckCard::Margin), -int(PuckCard::Margin),
                                                      -int(PuckCard::Margin));
        QVERIFY2(window.contains(stack), qPrintable(card->accessibleName()));
    }
    // Where nothing pushes them, cards sit where their connector lines end.
    Screen large({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QSize(1600, 1200));
    large.advance(6.6);
    for (int k = 0; k < 3; ++k) {
        // In a 1600 × 1200 window, each card's centre lies within 2 px, by Manhattan length, of
        // its connector line's end.
        const QPointF end = reveal::cardCentre(large.reveal->size(), k);
        QVERIFY((QPointF(large.reveal->cards()[k]->geometry().center()) - end).manhattanLength() <= 2);
    }
}

void StartupRevealTest::brandMarkIsWipedInCounterClockwiseFromTheTop()
{
    Screen ui({});
    // 0.8 + 4.5 = 5.3 s, where wipeProgress is 0.5, half of the sweep.
    ui.advance(0.8 + 4.5); // half the sweep: the left half of the mark
    const QImage half = ui.picture();
    const QRectF square = brandRingSquare(ui.reveal->size());
    const QPointF c = square.center();
    // q is a quarter of the ring square's width. The left box spans c.x − 1.5q to c.x − 0.5q and
    // the right box c.x + 0.5q to c.x + 1.5q, both 2q tall about the centre.
    const double q = square.width() / 4;
    const QRect left(int(c.x() - 1.5 * q), int(c.y() - q), int(q), int(2 * q));
    const QRect right(int(c.x() + 0.5 * q), int(c.y() - q), int(q), int(2 * q));
    QVERIFY(!dark(painted::strongestInk(half, left)));
    QVERIFY(dark(painted::strongestInk(half, right)));
    // Once choosing, the whole mark shows, dimmed to half.
    ui.advance(6.6 - 5.3);
    QCOMPARE(ui.reveal->sequence().phase(), Phase::Choosing);
    const QColor whole = painted::strongestInk(ui.picture(), right);
    QVERIFY(!dark(whole));
    // The left half at full strength, from the earlier frame, is brighter than the whole mark now,
    // which shows the dimming.
    QVERIFY(painted::strongestInk(half, left).lightness() > whole.lightness());
}

void StartupRevealTest::theWindowsFirstFrameIsTheBlackFieldAlone()
{
    Screen ui({});
    // Late enough that the mark, half wiped in, and the header would show in any later frame.
    ui.advance(0.8 + 4.5);
    const auto onScreen = [&ui] {
        // Reads the pixels that went out to the window through its backing store, not a fresh
        // grab.
        return static_cast<QImage*>(ui.reveal->backingStore()->paintDevice())->convertToFormat(QImage::Format_RGB32);
    };
    // The window's first frame goes out as it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(ui.reveal.get()));
    // Even at 5.3 s, when the mark and header are due, the first exposed frame is dark throughout.
    const QImage first = onScreen();
    QCOMPARE(first.size(), ui.reveal->size());
    const QRect whole = first.rect();
    QVERIFY2(dark(painted::strongestInk(first, whole)), qPrintable(painted::strongestInk(first, whole).name()));
    // The next frame has all of it, and so has a grab, even before the window's first frame.
    ui.reveal->repaint();
    QVERIFY(!dark(painted::strongestInk(onScreen(), whole)));
    // A second screen, never waited on for exposure, grabs with its content at the same time.
    Screen grabbed({});
    grabbed.advance(0.8 + 4.5);
    QVERIFY(!dark(painted::strongestInk(grabbed.picture(), whole)));
}

void StartupRevealTest::cardPicturesFollowTheFinish()
{
    Screen ui({QStringLiteral("Zuve Puck PEARL"), QStringLiteral("Zuve Puck Onyx")});
    // One second into choosing, so the cards have faded in before they are read.
    ui.advance(6.5 + 1.0);
    const QList<PuckCard*> cards = ui.reveal->cards();
    QCOMPARE(cards.size(), 2);
    auto rimOf = [](PuckCard* card) {
        // The puck's rim, left of its centre, inside the picture frame.
        const QImage image = painted::pixelsOf(card);
        // The sample sits on the picture's middle row, 16 % of the picture's width in from its
        // left edge.
        const int y = int(PuckCard::Margin + PuckCard::Picture / 2);
        const int x = int((card->width() - PuckCard::Picture) / 2 + PuckCard::Picture * 0.16);
        return QColor(image.pixel(x, y));
    };
    const QColor pearl = rimOf(cards[0]);
    const QColor onyx = rimOf(cards[1]);
    // The pearl's rim is light and the onyx's is dark.
    QVERIFY2(pearl.lightness() > 150, qPrintable(pearl.name()));
    QVERIFY2(onyx.lightness() < 90, qPrintable(onyx.name()));
    // The status line is painted in the accent: white for the pearl, amber for the onyx.
    const QRect status(0, cards[0]->height() - int(PuckCard::Margin) - 12, cards[0]->width(), 12);
    // Both expected colours are the accent times 0.85: 255 × 0.85 ≈ 217 for white, and (1.0, 0.72,
    // 0.34) × 255 × 0.85 ≈ (217, 156, 74) for the amber.
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(cards[0]), status), QColor(217, 217, 217), 60));
    QVERIFY(painted::close(painted::strongestInk(painted::pixelsOf(cards[1]), status), QColor(217, 156, 74), 70));
}

void StartupRevealTest::choosingACardConnectsAndEndsInTheMainLayout()
{
    LinkFixture link;
    // The onyx is the weaker puck, −60 against −50, so it is found by name below, not by its place
    // in the list.
    sim::SimDevice& onyx = link.world.addPuck(QStringLiteral("Zuve Puck Onyx"), -60);
    link.world.addPuck(QStringLiteral("Zuve Puck Pearl"), -50);
    link.start();
    FrameClock frames(link.clock);
    ContentView window(*link.bt, link.clock);
    window.resize(1280, 800);
    window.show();
    auto* screen = qobject_cast<StartupReveal*>(window.layerWidget(ShellState::Layer::Startup));
    QVERIFY(screen);
    link.clock.advance(6.6);
    frames.tick();
    PuckCard* chosen = nullptr;
    for (PuckCard* card : screen->cards())
        if (card->puck().name == u"Zuve Puck Onyx")
            chosen = card;
    QVERIFY(chosen);
    // One more second lets the cards fade in before the click.
    link.clock.advance(1.0);
    QTest::mouseClick(chosen, Qt::LeftButton);
    QVERIFY(link.advanceUntil([&] { return link.bt->state().is(Kind::Connected); }));
    QVERIFY(onyx.connected);
    QCOMPARE(link.bt->state().deviceName(), QStringLiteral("Zuve Puck Onyx"));
    // Connected, but still on the reveal screen; it leaves only after 5.6 + 8.7 + 1.5 = 15.8 s
    // more.
    QCOMPARE(window.shell().screen(), ShellState::Screen::Reveal);
    link.clock.advance(5.6 + 8.7 + 1.5);
    QCOMPARE(window.shell().screen(), ShellState::Screen::Main);
    // A guarded pointer shows whether the start-up widget has been deleted.
    QPointer<QWidget> leaving = screen;
    // 1.7 s later and one frame tick on, the start-up widget is gone, the main layer is present
    // and the link is still up.
    link.clock.advance(1.7);
    frames.tick();
    QVERIFY(!leaving);
    QVERIFY(window.layerWidget(ShellState::Layer::Main));
    QVERIFY(link.bt->state().is(Kind::Connected));
}

QTEST_MAIN(StartupRevealTest)
#include "test_startup_reveal.moc"
