/*
 * Runs speech recognition on a worker thread that owns one pocketsphinx decoder. Each turn is a
 * Task: the capture thread calls append, which resamples to 16 kHz 16-bit PCM and queues the
 * buffer to the worker. A buffer from a new task ends the previous utterance and opens a new one.
 * Every ReportEverySamples of audio, the worker reads the hypothesis and posts it to the main
 * thread, where deliver drops it if the task was cancelled. Decode time and sample counts build up
 * in the owner's atomics.
 */
#include "PocketSphinxRecognizer.h"

#include "Resampler.h"

#include "core/MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <pocketsphinx.h>

#include <mutex>
#include <vector>

namespace zd {

namespace {

// How much audio the decoder takes between two looks at its hypothesis: often enough that the
// end of speech is known within a few tenths of a second.
constexpr int ReportEverySamples = PocketSphinxRecognizer::SampleRate / 8;

} // namespace

// One turn's audio. Its resampler is used only by the capture thread that appends; the flags are
// read by the worker and the main thread.
class PocketSphinxRecognizer::Task final : public RecognitionTask, public std::enable_shared_from_this<Task> {
public:
    // The reference to the recogniser is how append and cancel reach its worker.
    Task(PocketSphinxRecognizer& owner, RecognitionHandler handler) : m_owner(owner), m_handler(std::move(handler)) {}

    void append(std::span<const float> samples, int sampleRate) override;
    // After this, append drops all further samples; nothing is queued to the worker, so the
    // utterance stays open until cancel or another task's first buffer.
    void endAudio() override { m_ended = true; }
    void cancel() override;

    // Main thread only; drops what comes after cancel().
    void deliver(const RecognitionResult& result)
    {
        // The worker may have queued the result before cancel set the flag; checking here on the
        // main thread drops it anyway.
        if (!m_cancelled)
            m_handler(result);
    }
    bool cancelled() const { return m_cancelled; }

private:
    PocketSphinxRecognizer& m_owner;
    RecognitionHandler m_handler;
    Resampler m_resampler{SampleRate};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_cancelled{false};
};

class PocketSphinxRecognizer::Worker : public QObject {
public:
    Worker(QString modelFolder, PocketSphinxRecognizer& owner) : m_modelFolder(std::move(modelFolder)), m_owner(owner) {}
    ~Worker() override
    {
        if (m_decoder) {
            if (m_inUtterance)
                ps_end_utt(m_decoder);
            ps_free(m_decoder);
        }
    }

    // Loads at most once: after a failure, m_loadFailed makes every later call return false
    // without retrying.
    bool load()
    {
        if (m_decoder || m_loadFailed)
            return m_decoder != nullptr;
        const QByteArray hmm = (m_modelFolder + QStringLiteral("/en-us")).toLocal8Bit();
        const QByteArray lm = (m_modelFolder + QStringLiteral("/en-us.lm.bin")).toLocal8Bit();
        const QByteArray dict = (m_modelFolder + QStringLiteral("/cmudict-en-us.dict")).toLocal8Bit();
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                       "-dict", dict.constData(), "-logfn", "/dev/null",
                                       // The voice detector's hang-over after speech, in 10 ms
                                       // frames: the default half second would delay the end of
                                       // every utterance by as much.
                                       "-vad_postspeech", "20", nullptr);
        // A null config leaves m_decoder null, so the failure is recorded below.
        m_decoder = config ? ps_init(config) : nullptr;
        if (config)
            cmd_ln_free_r(config); // the decoder keeps its own reference
        m_loadFailed = !m_decoder;
        return m_decoder != nullptr;
    }

    void decode(const std::shared_ptr<Task>& task, const std::vector<std::int16_t>& pcm)
    {
        // Buffers queued before cancel still arrive; none is decoded, and each only closes the
        // utterance if this task owns it.
        if (task->cancelled()) {
            finish(task);
            return;
        }
        if (!load()) {
            // The load error is reported once per task; later buffers of the same task match
            // m_failedTask and return silently.
            if (m_failedTask.lock() != task) {
                m_failedTask = task;
                report(task, {std::nullopt, QCoreApplication::translate("Voice", "the speech model could not be loaded")});
            }
            return;
        }
        // The first buffer of a new task closes any utterance still open and starts a fresh one
        // with a cleared hypothesis and counter.
        if (m_current.lock() != task) {
            if (m_inUtterance)
                ps_end_utt(m_decoder);
            ps_start_utt(m_decoder);
            m_inUtterance = true;
            m_current = task;
            m_lastHypothesis.clear();
            m_sinceReport = 0;
        }
        QElapsedTimer timer;
        timer.start();
        ps_process_raw(m_decoder, pcm.data(), pcm.size(), FALSE, FALSE);
        m_sinceReport += int(pcm.size());
        // ReportEverySamples is 16000 / 8 = 2000; with 1600-sample buffers the counter reads 1600
        // and then 3200, so the hypothesis is read on every second buffer and the counter goes
        // back to 0.
        if (m_sinceReport >= ReportEverySamples) {
            m_sinceReport = 0;
            const char* found = ps_get_hyp(m_decoder, nullptr);
            const QString hypothesis = QString::fromUtf8(found ? found : "").trimmed();
            // While speech goes on the same words are reported again: they tell the manager that
            // the user has not fallen silent, even when no new word is complete yet.
            if (!hypothesis.isEmpty() && (hypothesis != m_lastHypothesis || ps_get_in_speech(m_decoder)))
                report(task, {hypothesis, std::nullopt});
            // Kept even when empty, so words that come back after an empty hypothesis count as a
            // change.
            m_lastHypothesis = hypothesis;
        }
        // These atomics are read from other threads through decodeSeconds and audioSeconds.
        m_owner.m_decodeNs += timer.nsecsElapsed();
        m_owner.m_decodedSamples += qint64(pcm.size());
    }

    void finish(const std::shared_ptr<Task>& task)
    {
        // Only the task whose utterance is open can end it; a stale task or one that never started
        // does nothing.
        if (m_current.lock() == task && m_inUtterance) {
            ps_end_utt(m_decoder);
            m_inUtterance = false;
            m_current.reset();
        }
    }

private:
    static void report(const std::shared_ptr<Task>& task, RecognitionResult result)
    {
        // The closure holds the task by shared_ptr, so the task lives until deliver has run.
        runLater([task, result] { task->deliver(result); });
    }

    QString m_modelFolder;
    PocketSphinxRecognizer& m_owner;
    ps_decoder_t* m_decoder = nullptr;
    bool m_loadFailed = false;
    bool m_inUtterance = false;
    // A weak_ptr, so the worker does not keep a finished turn alive; once the task is gone, lock
    // gives null, which never equals a live task.
    std::weak_ptr<Task> m_current;
    std::weak_ptr<Task> m_failedTask;
    QString m_lastHypothesis;
    int m_sinceReport = 0;
};

void PocketSphinxRecognizer::Task::append(std::span<const float> samples, int sampleRate)
{
    if (m_cancelled || m_ended)
        return;
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    m_resampler.convert(samples, sampleRate, pcm);
    // A block too short to reach the next output position gives no samples and queues no work.
    if (pcm.empty())
        return;
    Worker* worker = m_owner.m_worker;
    // shared_from_this keeps the task alive until decode runs, even if the caller drops it.
    QMetaObject::invokeMethod(
        worker, [worker, task = shared_from_this(), pcm = std::move(pcm)] { worker->decode(task, pcm); },
        Qt::QueuedConnection);
}

void PocketSphinxRecognizer::Task::cancel()
{
    // exchange turns a second cancel into a no-op, so finish is queued only once.
    if (m_cancelled.exchange(true))
        return;
    Worker* worker = m_owner.m_worker;
    QMetaObject::invokeMethod(worker, [worker, task = shared_from_this()] { worker->finish(task); },
                              Qt::QueuedConnection);
}

PocketSphinxRecognizer::PocketSphinxRecognizer(QString modelFolder)
    : m_worker(new Worker(std::move(modelFolder), *this))
{
    m_thread.setObjectName(QStringLiteral("recogniser"));
    m_worker->moveToThread(&m_thread);
    // The worker is deleted on its own thread after the loop ends, and its destructor closes the
    // utterance and frees the decoder.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

PocketSphinxRecognizer::~PocketSphinxRecognizer()
{
    m_thread.quit();
    m_thread.wait();
}

// The onDevice flag is ignored, because decoding is local in every case.
std::shared_ptr<RecognitionTask> PocketSphinxRecognizer::startTask(bool, RecognitionHandler handler)
{
    return std::make_shared<Task>(*this, std::move(handler));
}

bool PocketSphinxRecognizer::preload()
{
    bool loaded = false;
    // Blocks until the worker thread has run load, which keeps &loaded valid; calling this from
    // the worker thread itself would deadlock.
    QMetaObject::invokeMethod(m_worker, [this, &loaded] { loaded = m_worker->load(); }, Qt::BlockingQueuedConnection);
    return loaded;
}

void PocketSphinxRecognizer::waitUntilIdle()
{
    // Must not be called from the worker thread: a blocking queued call to an object on the
    // caller's own thread deadlocks.
    QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace zd
