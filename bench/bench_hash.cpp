// Hashing a large dropped file off the main thread: the longest gap between the ticks of a 1 ms
// timer on the main thread while FileHasher reads the file, and while the file is dropped through
// the link's own enqueue() until it has joined the queue; the hasher's rate, and `openssl dgst
// -sha256` on the same file in the same run.
//   bench_hash [--mib N]     (default 2048 MiB, or 512 MiB when the temporary folder has under 10 GB free)
#include "BenchSupport.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "link/FileHasher.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace zd;

namespace {

constexpr int ROUNDS = 3;

// A 1 ms timer on the main thread that keeps the longest gap between its ticks: any gap beyond
// the 1 ms is time the main thread could not run.
class TickGapMeter {
public:
    TickGapMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_elapsed.nsecsElapsed();
            m_longestGapMs = std::max(m_longestGapMs, double(now - m_lastTickNs) / 1e6);
            m_lastTickNs = now;
        });
        m_tick.start();
        m_elapsed.start();
    }

    double longestGapMs() const { return m_longestGapMs; }
    double seconds() const { return double(m_elapsed.nsecsElapsed()) / 1e9; }

private:
    QTimer m_tick;
    QElapsedTimer m_elapsed;
    qint64 m_lastTickNs = 0;
    double m_longestGapMs = 0;
};

// How long the main thread ran and the longest time it could not.
struct Measured {
    double seconds = 0;
    double longestTickGapMs = 0;
};

// Runs `start` and then the main thread's `loop`, which does nothing but tick and take what is
// connected to it, until something quits the loop.
Measured measureUntilQuit(QEventLoop& loop, const std::function<void()>& start)
{
    const TickGapMeter meter;
    start();
    loop.exec();
    return {meter.seconds(), meter.longestGapMs()};
}

struct HashRun {
    Measured measured;
    qint64 progressReports = 0;
    QString sha256;
};

HashRun hashThroughHasher(FileHasher& hasher, const QString& path)
{
    HashRun run;
    QEventLoop loop;
    QObject::connect(&hasher, &FileHasher::progressed, &loop, [&run] { ++run.progressReports; });
    QObject::connect(&hasher, &FileHasher::hashed, &loop, [&](const FileHash& result) {
        run.sha256 = result.succeeded() ? result.sha256 : result.failure;
        loop.quit();
    });
    run.measured = measureUntilQuit(loop, [&] { hasher.hash(QStringLiteral("bench"), path); });
    return run;
}

struct DropRun {
    Measured measured;
    double enqueueCallMs = 0;
    qint64 hashingUpdates = 0;
    QString sha256;
};

// A drop as the Transfer screen makes it: enqueue() on the main thread, which then takes the
// published hashing progress until the file has joined the queue.
DropRun dropThroughEnqueue(BluetoothManager& bt, const QString& path)
{
    DropRun run;
    QEventLoop loop;
    QObject::connect(&bt, &BluetoothManager::hashingFilesChanged, &loop, [&] {
        ++run.hashingUpdates;
        if (bt.hashingFiles().isEmpty())
            loop.quit();
    });
    run.measured = measureUntilQuit(loop, [&] {
        QElapsedTimer call;
        call.start();
        bt.enqueue({QUrl::fromLocalFile(path)});
        run.enqueueCallMs = double(call.nsecsElapsed()) / 1e6;
    });
    const QueuedFile& joined = bt.queue().last();
    run.sha256 = joined.status.is(TransferStatus::Kind::Failed) ? joined.status.message() : joined.sha256;
    bt.clearQueue();
    return run;
}

// The same timer with nothing else to do: what the machine's load alone costs the main thread.
double idleLongestTickGapMs(double seconds)
{
    QEventLoop loop;
    const TickGapMeter meter;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return meter.longestGapMs();
}

struct ToolRun {
    double seconds = 0;
    QString sha256;
};

ToolRun opensslDgst(const QString& path)
{
    ToolRun run;
    QProcess openssl;
    const double start = bench::wallSeconds();
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
    openssl.waitForFinished(-1);
    run.seconds = bench::wallSeconds() - start;
    // "SHA2-256(<path>)= <hex>"
    run.sha256 = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed().section(QLatin1Char(' '), -1);
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("mib"), QStringLiteral("Size of the file to hash."), QStringLiteral("MiB")});
    options.process(app);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    constexpr qint64 mib = 1 << 20;
    qint64 sizeMiB = options.value(QStringLiteral("mib")).toLongLong();
    if (sizeMiB <= 0) {
        const qint64 available = QStorageInfo(dir.path()).bytesAvailable();
        sizeMiB = available >= qint64(10'000'000'000) ? 2048 : 512;
        if (sizeMiB < 2048)
            std::fprintf(stderr, "only %lld MB free in %s: hashing 512 MiB instead of 2 GiB\n",
                         available / 1'000'000, qPrintable(dir.path()));
    }
    const QString path = dir.filePath(QStringLiteral("dropped.bin"));
    if (!bench::writePatternFile(path, sizeMiB * mib)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const double megabytes = double(QFileInfo(path).size()) / 1e6;
    std::fprintf(stderr, "hashing %lld MiB, %d rounds each\n", sizeMiB, ROUNDS);

    SystemClock clock;
    FileHasher hasher(clock);
    // The link on a neighbourhood with no puck in it: only the queue is used.
    sim::SimWorld world(clock);
    BluetoothManager bt(world.makeCentral(), clock);
    std::vector<double> ours;
    std::vector<double> tool;
    double longestStallMs = 0;
    double longestDropStallMs = 0;
    double longestEnqueueCallMs = 0;
    double hashingUpdatesPerSecond = 0;
    double progressReportsPerSecond = 0;
    opensslDgst(path); // both contenders read from the page cache
    for (int round = 0; round < ROUNDS; ++round) {
        const ToolRun reference = opensslDgst(path);
        const HashRun run = hashThroughHasher(hasher, path);
        if (run.sha256 != reference.sha256) {
            std::fprintf(stderr, "digests differ: %s against openssl's %s\n", qPrintable(run.sha256),
                         qPrintable(reference.sha256));
            return 1;
        }
        const DropRun drop = dropThroughEnqueue(bt, path);
        if (drop.sha256 != reference.sha256) {
            std::fprintf(stderr, "dropped file: %s against openssl's %s\n", qPrintable(drop.sha256),
                         qPrintable(reference.sha256));
            return 1;
        }
        longestDropStallMs = std::max(longestDropStallMs, drop.measured.longestTickGapMs);
        longestEnqueueCallMs = std::max(longestEnqueueCallMs, drop.enqueueCallMs);
        hashingUpdatesPerSecond = std::max(hashingUpdatesPerSecond, double(drop.hashingUpdates) / drop.measured.seconds);
        tool.push_back(reference.seconds);
        ours.push_back(run.measured.seconds);
        longestStallMs = std::max(longestStallMs, run.measured.longestTickGapMs);
        progressReportsPerSecond = std::max(progressReportsPerSecond, double(run.progressReports) / run.measured.seconds);
    }
    QFile::remove(path);
    const double idleStallMs = idleLongestTickGapMs(bench::median(ours));

    bench::report("hash_gui_stall_max", longestStallMs, "ms");
    bench::report("enqueue_gui_stall_max", longestDropStallMs, "ms");
    bench::report("enqueue_call_max", longestEnqueueCallMs, "ms");
    bench::report("enqueue_hashing_updates", hashingUpdatesPerSecond, "per_s");
    bench::report("idle_gui_stall_max", idleStallMs, "ms");
    bench::report("hash_rate", megabytes / bench::median(ours), "MB/s");
    bench::report("openssl_dgst_rate", megabytes / bench::median(tool), "MB/s");
    bench::report("hash_vs_openssl", bench::median(tool) / bench::median(ours), "x");
    bench::report("hash_progress_reports", progressReportsPerSecond, "per_s");
    return 0;
}
