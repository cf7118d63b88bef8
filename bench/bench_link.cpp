// The link's own costs: per uploaded chunk, peak memory while streaming a large file, receiving a
// large backup, and decoding telemetry. (The digest against the openssl tool is bench_hash's.)
//   bench_link [--upload-mib N] [--memory-mib N]
#include "BenchSupport.h"

#include "core/VirtualClock.h"
#include "link/BluetoothManager.h"
#include "link/TelemetryDecoding.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

using namespace zd;

namespace {

// One upload of `path` to an immediate simulated puck; gives the CPU seconds and chunk count.
struct UploadRun {
    double cpuSeconds = 0;
    qint64 chunks = 0;
    bool accepted = false;
};

// Until every dropped file has joined the queue: the digests come from the hasher's thread.
void waitForDigests(BluetoothManager& bt)
{
    QEventLoop loop;
    // Quitting only on an empty list ignores the intermediate changes while several files are
    // still being hashed.
    QObject::connect(&bt, &BluetoothManager::hashingFilesChanged, &loop, [&] {
        if (bt.hashingFiles().isEmpty())
            loop.quit();
    });
    // The digests may already be done before the loop runs; without this check, exec would wait
    // for a signal that never comes.
    if (!bt.hashingFiles().isEmpty())
        loop.exec();
}

UploadRun uploadOnce(const QString& path, long* peakOverIdleKiB)
{
    VirtualClock clock;
    sim::SimWorld world(clock);
    // Zero latency and zero ack delay leave the link's own processing as the only cost the upload
    // measures.
    world.latency = 0;
    auto& device = world.addPuck(QStringLiteral("Zuve Puck"), -50);
    device.puck->faults.ackDelay = 0;
    // Neither the simulated puck nor the central keeps the written bytes, so a 1024 MiB upload
    // does not show up in the process's peak memory.
    device.puck->keepReceivedBytes = false;
    auto central = world.makeCentral();
    central->recordWrites = false;
    auto bt = std::make_unique<BluetoothManager>(std::move(central), clock);
    // Each advance gives the simulated world a second: first to find the puck before connecting,
    // then to finish the connection before the file is queued.
    clock.advance(1);
    bt->connectSelected();
    clock.advance(1);
    bt->enqueue({QUrl::fromLocalFile(path)});
    waitForDigests(*bt);

    // The idle figure is taken after hashing and the peak is reset, so VmHWM minus VmRSS is what
    // sending alone added.
    const long idleKiB = bench::statusKiB("VmRSS:");
    bench::resetPeakMemory();
    const double start = bench::cpuSeconds();
    bt->uploadToSelected();
    // Sending only makes progress as virtual time passes, so the clock is stepped 50 ms at a time
    // until the manager reports it is done.
    while (bt->isSending())
        clock.advance(0.05);
    const double cpu = bench::cpuSeconds() - start;
    if (peakOverIdleKiB)
        *peakOverIdleKiB = bench::statusKiB("VmHWM:") - idleKiB;
    clock.advance(1);

    UploadRun run;
    run.cpuSeconds = cpu;
    // Ceiling division into 180-byte chunks: 16 MiB is 16777216 bytes, which gives 93207 chunks,
    // the last one holding 136 bytes.
    run.chunks = (bt->queue().value(0).size + 179) / 180;
    run.accepted = !device.puck->receivedFiles().isEmpty() && device.puck->receivedFiles().first().accepted;
    bt.reset();
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({QStringLiteral("upload-mib"), QStringLiteral("File size for the per-chunk figure."), QStringLiteral("MiB"), QStringLiteral("16")});
    options.addOption({QStringLiteral("memory-mib"), QStringLiteral("File size for the memory figure."), QStringLiteral("MiB"), QStringLiteral("1024")});
    options.process(app);
    // Kept as qint64 so the size products are computed in 64 bits.
    const qint64 mib = 1 << 20;

    QTemporaryDir dir;
    const QString uploadPath = dir.filePath(QStringLiteral("upload.bin"));
    bench::writePatternFile(uploadPath, options.value(QStringLiteral("upload-mib")).toLongLong() * mib);

    std::vector<double> perChunk;
    for (int run = 0; run < 5; ++run) {
        const UploadRun result = uploadOnce(uploadPath, nullptr);
        if (!result.accepted) {
            std::fprintf(stderr, "the puck did not accept the upload\n");
            return 1;
        }
        // Microseconds per chunk: 0.5 s of CPU over 93207 chunks is about 5.4 µs.
        perChunk.push_back(result.cpuSeconds / double(result.chunks) * 1e6);
    }
    bench::report("upload_cpu_per_chunk_median", bench::median(perChunk), "us");
    // Continuing that example, 5.4 µs out of 7500 µs is about 0.07 %.
    bench::report("upload_cpu_per_chunk_share_of_7.5ms_round_trip", bench::median(perChunk) / 7500.0 * 100.0, "%");

    const QString bigPath = dir.filePath(QStringLiteral("big.bin"));
    bench::writePatternFile(bigPath, options.value(QStringLiteral("memory-mib")).toLongLong() * mib);
    long peakOverIdle = 0;
    const UploadRun big = uploadOnce(bigPath, &peakOverIdle);
    bench::report("upload_large_file_accepted", big.accepted ? 1 : 0, "x");
    bench::report("upload_large_file_peak_rss_over_idle", double(peakOverIdle) / 1024.0, "MiB");
    QFile::remove(bigPath);


    {
        // 64 MiB of backup in 180-byte frames, handed to the handler as the routing would.
        qputenv("HOME", dir.path().toUtf8());
        VirtualClock clock;
        sim::SimWorld world(clock);
        auto bt = std::make_unique<BluetoothManager>(world.makeCentral(), clock);
        clock.advance(1);
        // Each frame is a leading byte of 1 followed by 180 payload bytes.
        QByteArray frame(181, 'b');
        frame[0] = 1;
        // 67108864 / 180 rounds down to 372827 frames.
        const qint64 frames = 64 * mib / 180;
        const double start = bench::cpuSeconds();
        // The length is passed explicitly because the literal begins with a NUL byte.
        bt->handleBackup(QByteArray("\0{\"n\":67108864}", 16));
        for (qint64 i = 0; i < frames; ++i)
            bt->handleBackup(frame);
        // Taken before the end frame, so this figure leaves out the save that the end frame
        // triggers.
        const double received = bench::cpuSeconds() - start;
        bt->handleBackup(QByteArray("\0{\"end\":1}", 10));
        const double saved = bench::cpuSeconds() - start;
        bench::report("backup_64MiB_receive_cpu", received * 1000, "ms");
        bench::report("backup_64MiB_receive_and_save_cpu", saved * 1000, "ms");
        bt.reset();
    }

    const QByteArray sample =
        R"({"t":41.7,"mu":5.42,"mt":16,"mdl":3,"up":263611,"load":0.31,"eg":882113,"chat":[{"w":"you","t":"What's the weather?"},{"w":"zuve","t":"I have no window and no network, but my core is a comfortable 41 degrees."}]})";
    std::vector<double> decode;
    for (int run = 0; run < 7; ++run) {
        constexpr int n = 20000;
        const double start = bench::cpuSeconds();
        for (int i = 0; i < n; ++i)
            decodeTelemetry(sample);
        // Microseconds per decode: the total CPU time of 20000 decodes, divided by 20000.
        decode.push_back((bench::cpuSeconds() - start) / n * 1e6);
    }
    // The median of the seven runs is what gets reported.
    bench::report("telemetry_decode_median", bench::median(decode), "us");
    return 0;
}
