// The start-up music as a listener meets it: the fade-in is counted from the moment the sound
// system really plays (a slow one loses no step of it), a late start never fights the fade-out,
// and the generated loop has no silence at its loop point.
#include "LinkFixture.h"
#include "WavFile.h"

#include "startup/RevealSequence.h"
#include "startup/StartupAudio.h"

#include <QTest>

#include <cmath>

using namespace zd;
using reveal::Phase;

namespace {

constexpr double Step = 0.16;
constexpr int Steps = 8;

// The fade-in's volumes, in order: (k / 8) × 0.85 for k = 0…8.
QList<double> fadeInVolumes()
{
    QList<double> volumes;
    for (int k = 0; k <= Steps; ++k)
        volumes << k / double(Steps) * RevealSequence::MusicVolume;
    return volumes;
}

// A sequence with one puck on the virtual clock, over players that are heard only when the test
// says so, as a sound system that takes its time to open.
struct Sequence {
    LinkFixture link;
    SilentStartupAudio audio{true, SilentStartupAudio::Heard::WhenTold};
    int done = 0;
    std::unique_ptr<RevealSequence> sequence;

    Sequence()
    {
        link.world.addPuck(QStringLiteral("Zuve Puck Onyx"), -50);
        link.start();
        sequence = std::make_unique<RevealSequence>(*link.bt, link.clock, audio, [this] { ++done; });
        sequence->start();
    }
    ~Sequence() { sequence.reset(); }
    void advance(double seconds) { link.clock.advance(seconds); }
    // Through the voice stage to the moment the screen starts to fade out.
    bool untilFadingOut()
    {
        advance(RevealSequence::ChoosingAfter - sequence->t());
        sequence->choose(0);
        if (!link.advanceUntil([&] { return sequence->phase() == Phase::VoiceAuthentication; }))
            return false;
        advance(RevealSequence::VoiceStage + RevealSequence::WelcomeStage);
        return sequence->fadingOut();
    }
};

// The longest run of samples quieter than -60 dBFS, in seconds.
double longestSilence(const std::vector<float>& samples, int sampleRate)
{
    const float quiet = std::pow(10.0f, -60.0f / 20);
    size_t longest = 0;
    size_t run = 0;
    for (float sample : samples) {
        run = std::abs(sample) < quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / sampleRate;
}

} // namespace

class StartupSoundTest : public QObject {
    Q_OBJECT

private slots:
    void fadeInCountsFromWhenTheMusicIsHeard_data();
    void fadeInCountsFromWhenTheMusicIsHeard();
    void musicHeardLateNeverFightsTheFadeOut_data();
    void musicHeardLateNeverFightsTheFadeOut();
    void generatedMusicLoopsWithoutSilence();
};

void StartupSoundTest::fadeInCountsFromWhenTheMusicIsHeard_data()
{
    QTest::addColumn<double>("heardAfter");
    QTest::newRow("heard at once") << 0.0;
    QTest::newRow("sound system opens in 0.35 s") << 0.35;
    QTest::newRow("opens in 0.6 s, after the first frame") << 0.6;
    QTest::newRow("opens in 4 s") << 4.0;
}

void StartupSoundTest::fadeInCountsFromWhenTheMusicIsHeard()
{
    QFETCH(double, heardAfter);
    Sequence s;
    QVERIFY(s.audio.musicPlaying());
    QCOMPARE(s.audio.music(), QStringLiteral("loading_music"));
    s.advance(heardAfter);
    // Nothing is set while nobody can hear it: a step set now would be lost.
    QCOMPARE(s.audio.volumes(), QList<double>{});
    QCOMPARE(s.sequence->musicVolume(), std::optional<double>(0.0));

    s.audio.hear();
    const QList<double> fade = fadeInVolumes();
    for (int k = 0; k <= Steps; ++k) {
        // Step k lands 0.16 k s after the music is heard, not a moment before.
        if (k > 0) {
            s.advance(Step - 0.005);
            QCOMPARE(s.audio.volumes().size(), k);
            s.advance(0.005);
        } else {
            s.link.clock.settle();
            s.advance(0);
        }
        QCOMPARE(s.audio.volumes().size(), k + 1);
        QVERIFY(std::abs(s.audio.volumes().last() - fade[k]) < 1e-12);
    }
    // Every step, each once; the last is the music's full volume.
    s.advance(2);
    QCOMPARE(s.audio.volumes().size(), fade.size());
    for (int k = 0; k <= Steps; ++k)
        QVERIFY(std::abs(s.audio.volumes()[k] - fade[k]) < 1e-12);
    QCOMPARE(s.audio.volume(), RevealSequence::MusicVolume);
    QCOMPARE(s.sequence->musicVolume(), std::optional<double>(RevealSequence::MusicVolume));
    // Hearing it again (the sound system reopened) does not start a second fade.
    s.audio.hear();
    s.advance(2);
    QCOMPARE(s.audio.volumes().size(), fade.size());
}

void StartupSoundTest::musicHeardLateNeverFightsTheFadeOut_data()
{
    QTest::addColumn<bool>("heardAsFadeBegins");
    QTest::newRow("never heard") << false;
    QTest::newRow("heard as the screen fades out") << true;
}

void StartupSoundTest::musicHeardLateNeverFightsTheFadeOut()
{
    QFETCH(bool, heardAsFadeBegins);
    Sequence s;
    QVERIFY(s.untilFadingOut());
    QCOMPARE(s.audio.volumes(), QList<double>{});
    if (heardAsFadeBegins)
        s.audio.hear();
    s.advance(1.0);
    // The fade-out runs from the volume it found, 0: nothing louder is ever set.
    QVERIFY(!s.audio.volumes().isEmpty());
    for (double volume : s.audio.volumes())
        QCOMPARE(volume, 0.0);
    s.advance(0.5);
    QCOMPARE(s.done, 1); // the timing is the music's own business
    s.advance(1.0);
    QVERIFY(!s.audio.musicPlaying());
    QVERIFY(!s.sequence->musicVolume());
    for (double volume : s.audio.volumes())
        QCOMPARE(volume, 0.0);
}

// The loop is played end to start without a pause, so the file itself must not bring one: no
// silence at its start, at its end or anywhere between.
void StartupSoundTest::generatedMusicLoopsWithoutSilence()
{
    const std::optional<WavSound> music = readWav(QStringLiteral(ZD_BUILD_RESOURCES "/loading_music.wav"));
    QVERIFY(music);
    const int rate = music->sampleRate;
    const std::vector<float>& s = music->samples;
    QVERIFY(s.size() > size_t(2 * rate));
    // Two loops' worth around the loop point: the end followed by the start.
    std::vector<float> seam(s.end() - rate, s.end());
    seam.insert(seam.end(), s.begin(), s.begin() + rate);
    const double atSeam = longestSilence(seam, rate);
    QVERIFY2(atSeam <= 0.010, qPrintable(QStringLiteral("%1 ms of silence at the loop point").arg(atSeam * 1000)));
    const double anywhere = longestSilence(s, rate);
    QVERIFY2(anywhere <= 0.010, qPrintable(QStringLiteral("%1 ms of silence in the music").arg(anywhere * 1000)));
}

QTEST_GUILESS_MAIN(StartupSoundTest)
#include "test_startup_sound.moc"
