// The voice stack's figures on recorded speech (espeak-ng, made at build time):
//   voice_load_ms, voice_rss_added_mib     loading the recogniser once, and the memory it keeps
//   voice_rtf                              decode time over audio time, on the worker's one core
//   voice_partial_gap_max_s                longest stretch of speech without a partial result
//   voice_end_to_ask_s                     end of speech to the question sent to the puck
//   voice_gui_stall_max_ms, _work_max_ms   longest GUI-thread stall while audio streams in at
//                                          real time and is recognised, as wall time and as the
//                                          main thread's own work (next to an idle loop's)
#include "BenchSupport.h"
#include "LinkFixture.h"
#include "ScriptedVoice.h"
#include "WavFile.h"

#include "core/Clock.h"
#include "voice/PocketSphinxRecognizer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

using namespace zd;

namespace {

constexpr size_t Block = 1024;

// Where the voice ends in the recording, past espeak's trailing silence.
double voicedEnd(const WavSound& sound)
{
    size_t last = 0;
    for (size_t i = 0; i < sound.samples.size(); ++i)
        if (std::abs(sound.samples[i]) > 0.02f)
            last = i;
    return double(last + 1) / sound.sampleRate;
}

// A voice manager with the real recogniser on a scripted microphone.
struct RealRecognition {
    scripted::Platform scripted;
    PocketSphinxRecognizer* sphinx = nullptr;
    std::unique_ptr<VoiceManager> voice;

    RealRecognition(Clock& clock, std::unique_ptr<PocketSphinxRecognizer> recognizer)
    {
        VoicePlatform platform = scripted.make();
        sphinx = recognizer.get();
        platform.recognizer = std::move(recognizer);
        voice = std::make_unique<VoiceManager>(clock, std::move(platform));
        voice->requestPermissionsEarly();
        voice->activate(false);
    }
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Stall {
    double wallMs = 0; // longest gap between two turns of the main loop
    double cpuMs = 0;  // longest stretch of the main thread's own work between two turns
};

// The main loop's longest stall over `seconds` of real time while `work` runs on another thread.
// On a busy machine the wall-clock gap includes time the scheduler gave to other processes; the
// main thread's own processor time between two turns is what our code costs it.
Stall longestStall(double seconds, std::function<void()> work)
{
    QElapsedTimer sinceLast;
    double cpuBefore = threadCpuMs();
    Stall longest;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest.wallMs = std::max(longest.wallMs, sinceLast.nsecsElapsed() / 1e6);
        sinceLast.restart();
        const double cpu = threadCpuMs();
        longest.cpuMs = std::max(longest.cpuMs, cpu - cpuBefore);
        cpuBefore = cpu;
    });
    std::unique_ptr<QThread> worker;
    if (work)
        worker.reset(QThread::create(std::move(work)));
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    sinceLast.start();
    tick.start();
    if (worker)
        worker->start();
    loop.exec();
    if (worker)
        worker->wait();
    return longest;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::optional<WavSound> speech = readWav(QStringLiteral(ZD_SPOKEN_FIXTURE));
    if (!speech) {
        std::fprintf(stderr, "bench_voice: cannot read %s\n", ZD_SPOKEN_FIXTURE);
        return 1;
    }

    // Loading, once.
    auto recognizer = std::make_unique<PocketSphinxRecognizer>();
    const long before = bench::statusKiB("VmRSS:");
    const double loadStart = bench::wallSeconds();
    if (!recognizer->preload()) {
        std::fprintf(stderr, "bench_voice: the speech model did not load\n");
        return 1;
    }
    bench::report("voice_load_ms", (bench::wallSeconds() - loadStart) * 1000, "ms");
    bench::report("voice_rss_added_mib", double(bench::statusKiB("VmRSS:") - before) / 1024, "MiB");

    // Recognition on the virtual clock, which follows the audio fed block by block.
    {
        VirtualClock clock;
        // The recogniser alone: every partial it delivers, repeated words included.
        PocketSphinxRecognizer& sphinx = *recognizer;
        double fed = 0;
        QList<double> partials;
        auto task = sphinx.startTask(true, [&](const RecognitionResult& result) {
            if (result.transcript)
                partials << fed;
        });
        const double decodeBefore = sphinx.decodeSeconds();
        const double audioBefore = sphinx.audioSeconds();
        for (size_t at = 0; at < speech->samples.size(); at += Block) {
            const auto block = std::span(speech->samples).subspan(at, std::min(Block, speech->samples.size() - at));
            task->append(block, speech->sampleRate);
            sphinx.waitUntilIdle();
            fed += double(block.size()) / speech->sampleRate;
            clock.settle();
        }
        task->endAudio();
        task->cancel();
        bench::report("voice_rtf", (sphinx.decodeSeconds() - decodeBefore) / (sphinx.audioSeconds() - audioBefore), "x");
        double gap = partials.isEmpty() ? -1 : partials.first();
        const double end = voicedEnd(*speech);
        for (qsizetype i = 1; i < partials.size(); ++i)
            if (partials[i] <= end + 0.3)
                gap = std::max(gap, partials[i] - partials[i - 1]);
        bench::report("voice_first_partial_s", partials.isEmpty() ? -1 : partials.first(), "s");
        bench::report("voice_partial_gap_max_s", gap, "s");
    }
    {
        // The whole turn, to the question sent to a connected puck.
        LinkFixture link;
        RealRecognition rig(link.clock, std::move(recognizer));
        auto& device = link.world.addPuck(QStringLiteral("Pearl"), -50);
        link.connectTo(device);
        rig.voice->bt = link.bt.get();
        rig.voice->activate(false);
        double fed = 0;
        double askedAt = -1;
        // The manager marks itself speaking in the step that hands the question to the link.
        QObject::connect(rig.voice.get(), &VoiceManager::speakingChanged, [&] {
            if (rig.voice->speaking() && askedAt < 0)
                askedAt = fed;
        });
        const auto feed = [&](const std::vector<float>& samples) {
            for (size_t at = 0; at < samples.size() && askedAt < 0; at += Block) {
                const auto block = std::span(samples).subspan(at, std::min(Block, samples.size() - at));
                rig.scripted.capture->feed(block, speech->sampleRate);
                rig.sphinx->waitUntilIdle();
                const double seconds = double(block.size()) / speech->sampleRate;
                fed += seconds;
                link.clock.advance(seconds);
            }
        };
        feed(speech->samples);
        feed(std::vector<float>(size_t(speech->sampleRate) * 4, 0.0f));
        bench::report("voice_end_to_ask_s", askedAt < 0 ? -1 : askedAt - voicedEnd(*speech), "s");
    }

    // The GUI thread while audio streams in at real time and is recognised.
    {
        SystemClock clock;
        RealRecognition rig(clock, std::make_unique<PocketSphinxRecognizer>());
        rig.sphinx->preload();
        // The same stretch with nothing to do, for what the machine itself costs the loop.
        const double stretch = speech->seconds() + 2.5;
        const Stall idle = longestStall(stretch, {});
        bench::report("voice_gui_stall_idle_max_ms", idle.wallMs, "ms");
        bench::report("voice_gui_work_idle_max_ms", idle.cpuMs, "ms");
        scripted::Capture* capture = rig.scripted.capture;
        const Stall stall = longestStall(stretch, [&] {
            const auto started = std::chrono::steady_clock::now();
            for (size_t at = 0; at < speech->samples.size(); at += Block) {
                const auto block = std::span(speech->samples).subspan(at, std::min(Block, speech->samples.size() - at));
                std::this_thread::sleep_until(started + std::chrono::duration<double>(double(at) / speech->sampleRate));
                capture->feed(block, speech->sampleRate);
            }
        });
        bench::report("voice_gui_stall_max_ms", stall.wallMs, "ms");
        bench::report("voice_gui_work_max_ms", stall.cpuMs, "ms");
    }
    return 0;
}
