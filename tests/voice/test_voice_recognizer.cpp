// The real recogniser, pocketsphinx with Debian's model, under the voice manager: recorded speech
// goes in through the capture interface faster than real time while the virtual clock follows
// the audio, so partial results, the silence timer and the end of the utterance happen as they
// would at a microphone. The words themselves are not checked: the open-vocabulary model hears
// synthetic speech poorly, and the flow is what matters here.
#include "ScriptedVoice.h"
#include "WavFile.h"

#include "core/VirtualClock.h"
#include "voice/PocketSphinxRecognizer.h"

#include <QtTest>

using namespace zd;

namespace {

constexpr qsizetype Block = 1024; // what a microphone hands over at a time

} // namespace

class VoiceRecognizerTest : public QObject {
    Q_OBJECT

private slots:
    void speechGivesPartialsAndSilenceEndsTheUtterance();
};

void VoiceRecognizerTest::speechGivesPartialsAndSilenceEndsTheUtterance()
{
    const std::optional<WavSound> speech = readWav(QStringLiteral(ZD_SPOKEN_FIXTURE));
    QVERIFY(speech && speech->seconds() > 3.0);

    VirtualClock clock;
    scripted::Platform scripted;
    VoicePlatform platform = scripted.make();
    auto recognizer = std::make_unique<PocketSphinxRecognizer>();
    PocketSphinxRecognizer& sphinx = *recognizer;
    platform.recognizer = std::move(recognizer);
    VoiceManager voice(clock, std::move(platform));
    voice.requestPermissionsEarly();
    voice.activate(false);
    QVERIFY(voice.listening());

    QList<double> partialTimes; // seconds of audio fed when each new transcript arrived
    double fed = 0;
    connect(&voice, &VoiceManager::transcriptChanged, this, [&] {
        if (!voice.transcript().isEmpty())
            partialTimes << fed;
    });
    const auto feed = [&](std::span<const float> samples, int rate) {
        for (size_t at = 0; at < samples.size() && voice.listening(); at += Block) {
            const auto block = samples.subspan(at, std::min<size_t>(Block, samples.size() - at));
            scripted.capture->feed(block, rate);
            sphinx.waitUntilIdle(); // the decoder keeps up, as it does at a real microphone
            const double seconds = double(block.size()) / rate;
            fed += seconds;
            clock.advance(seconds);
        }
    };

    for (int turn = 0; turn < 2; ++turn) {
        partialTimes.clear();
        fed = 0;
        feed(speech->samples, speech->sampleRate);
        QVERIFY2(!partialTimes.isEmpty(), "no partial result while speech was fed");
        QVERIFY2(voice.listening(), "the utterance ended while the user was still speaking");
        const QString heard = voice.transcript();
        QVERIFY(!heard.trimmed().isEmpty());

        // The microphone goes on delivering silence: the turn ends by itself.
        const double speechEnd = fed;
        const std::vector<float> silence(size_t(speech->sampleRate) * 4, 0.0f);
        feed(silence, speech->sampleRate);
        QVERIFY2(!voice.listening(), "silence did not end the utterance");
        // It ends no sooner than the timeout after the last new words, and soon after the speech.
        QVERIFY(fed - partialTimes.last() >= VoiceManager::SilenceTimeout);
        QVERIFY2(fed - speechEnd < VoiceManager::SilenceTimeout + 1.0, qPrintable(QString::number(fed - speechEnd)));
        // No puck: the utterance was acknowledged, and after it listening resumes with the same
        // decoder.
        QVERIFY(voice.speaking());
        QCOMPARE(scripted.player->played.size(), turn + 1);
        scripted.player->finish();
        QVERIFY(voice.listening());
    }
    QVERIFY(sphinx.audioSeconds() > 2 * speech->seconds());
}

QTEST_MAIN(VoiceRecognizerTest)
#include "test_voice_recognizer.moc"
