// The whole upload path over real D-Bus: 1 MiB through BluetoothManager and BluezCentral to
// zuve-puck-sim answering at once (--latency 0), on a private bus. Next to it, measured in the
// same run on the same bus, the floor any write with response pays: one bare method call and its
// reply between two processes. Whatever a chunk costs above that floor is ours. Both are medians
// (of chunks, of calls), so that other programs busy on the machine blur them as little as they
// can; the mean per chunk, everything included, is printed as well, and the CPU time this process
// spends per chunk and per bare call, which other programs hardly change.
//   bench_e2e_upload [--upload-kib N] [--rounds N] [--floor-calls N]
#include "BenchSupport.h"
#include "BluezRig.h"
#include "ChildProcess.h"

#include "core/Clock.h"
#include "link/BluetoothManager.h"
#include "link/bluez/BluezCentral.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

using namespace zd;

namespace {

const QString ANSWER_CALLS = QStringLiteral("answer-calls");
const QString ECHO_PATH = QStringLiteral("/bench/echo");
const QString ECHO_INTERFACE = QStringLiteral("org.ziredozever.Bench1");

// The other end of the floor: answers every call at once with an empty reply.
class Answerer final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

int answerCalls(const QString& address)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("bench-answerer"));
    Answerer answerer;
    if (!bus.isConnected() || !bus.registerVirtualObject(ECHO_PATH, &answerer))
        return 1;
    std::printf("answering as %s\n", qPrintable(bus.baseService()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Runs the event loop until `done` holds, re-checking whenever one of `triggers` fires: a real
// event loop, so that every step runs as soon as it can, as it does in the application.
template <typename Done, typename... Signals>
bool runUntil(BluetoothManager& bt, Done done, int timeoutMs, Signals... triggers)
{
    if (done())
        return true;
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    QList<QMetaObject::Connection> connections{QObject::connect(&bt, triggers, &loop, check)...};
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
    return done();
}

// Sequential calls, each sent when the previous reply arrived, as the upload sends its chunks:
// the median of `count` round trips, in milliseconds, and this process's CPU time per call, in
// microseconds.
std::pair<double, double> floorMs(const QString& service, int count)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    QDBusMessage call = QDBusMessage::createMethodCall(service, ECHO_PATH, ECHO_INTERFACE, QStringLiteral("Take"));
    call.setArguments({QByteArray(180, 'x')});
    std::vector<double> trips;
    trips.reserve(size_t(count));
    QEventLoop loop;
    double sent = 0;
    std::function<void()> next = [&] {
        if (int(trips.size()) == count) {
            loop.quit();
            return;
        }
        sent = bench::wallSeconds();
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &loop);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &loop, [&](QDBusPendingCallWatcher* answered) {
            trips.push_back((bench::wallSeconds() - sent) * 1000.0);
            answered->deleteLater();
            next();
        });
    };
    const double cpu = bench::cpuSeconds();
    next();
    loop.exec();
    return {bench::median(trips), (bench::cpuSeconds() - cpu) * 1e6 / count};
}

struct UploadTimes {
    double medianMs = 0; // the typical chunk: robust against the moments other programs take the CPU
    double meanMs = 0;   // everything included
    double cpuUs = 0;    // this process's CPU time (all its threads) per chunk: what the program spends
};

// One upload of `path` from a fresh link, timed from one chunk's report to the next, so that
// connecting, BEGIN and END stay out.
std::optional<UploadTimes> uploadOnce(const QString& path, qint64 size)
{
    SystemClock clock;
    BluetoothManager bt(std::make_unique<BluezCentral>(), clock);
    if (!runUntil(bt, [&] { return !bt.devices().isEmpty(); }, 20000, &BluetoothManager::devicesChanged))
        return std::nullopt;
    bt.enqueue({QUrl::fromLocalFile(path)});
    std::vector<double> reported; // when each chunk's report had been handled
    reported.reserve(size_t(size / 180 + 2));
    double firstCpu = 0, lastCpu = 0;
    qint64 lastSent = 0;
    const QMetaObject::Connection progress = QObject::connect(&bt, &BluetoothManager::queueChanged, &bt, [&] {
        const qint64 sent = bt.queue().value(0).sentBytes;
        if (sent > lastSent && sent <= size && bt.queue().value(0).status.is(TransferStatus::Kind::Sending)) {
            reported.push_back(bench::wallSeconds());
            (reported.size() == 1 ? firstCpu : lastCpu) = bench::cpuSeconds();
        }
        lastSent = sent;
    });
    bt.uploadToSelected();
    const bool done = runUntil(
        bt, [&] { return !bt.isSending() && bt.state() == LinkState::idle(); }, 600000, &BluetoothManager::isSendingChanged,
        &BluetoothManager::stateChanged);
    QObject::disconnect(progress);
    if (!done || !bt.queue().value(0).status.is(TransferStatus::Kind::Done) || reported.size() < 2)
        return std::nullopt;
    std::vector<double> intervals;
    for (size_t i = 1; i < reported.size(); ++i)
        intervals.push_back((reported[i] - reported[i - 1]) * 1000.0);
    const double chunks = double(intervals.size());
    return UploadTimes{bench::median(intervals), (reported.back() - reported.front()) * 1000.0 / chunks,
                       (lastCpu - firstCpu) * 1e6 / chunks};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({ANSWER_CALLS, QStringLiteral("Answer calls on the bus at ADDRESS (the floor's other end)."), QStringLiteral("address")});
    options.addOption({QStringLiteral("upload-kib"), QStringLiteral("Size of the uploaded file."), QStringLiteral("KiB"), QStringLiteral("1024")});
    options.addOption({QStringLiteral("rounds"), QStringLiteral("Uploads and floor measurements."), QStringLiteral("n"), QStringLiteral("3")});
    options.addOption({QStringLiteral("floor-calls"), QStringLiteral("Calls per floor measurement."), QStringLiteral("n"), QStringLiteral("3000")});
    options.process(app);
    if (options.isSet(ANSWER_CALLS))
        return answerCalls(options.value(ANSWER_CALLS));

    BluezRig rig;
    QString why;
    if (!rig.startBus(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (!rig.startSim({QStringLiteral("--latency=0"), QStringLiteral("--puck=-50:Zuve Puck")})) {
        std::fprintf(stderr, "zuve-puck-sim did not start\n");
        return 1;
    }
    ChildProcess answerer;
    if (!answerer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--answer-calls=") + rig.busAddress()})
        || !answerer.waitForOutput(QStringLiteral("\n"))) {
        std::fprintf(stderr, "the answering process did not start\n");
        return 1;
    }
    const QString answererName = answerer.output().section(QLatin1Char(' '), 2, 2).trimmed();

    QTemporaryDir dir;
    const qint64 size = options.value(QStringLiteral("upload-kib")).toLongLong() * 1024;
    const QString path = dir.filePath(QStringLiteral("upload.bin"));
    bench::writePatternFile(path, size);

    const int rounds = std::max(1, options.value(QStringLiteral("rounds")).toInt());
    const int floorCalls = std::max(1, options.value(QStringLiteral("floor-calls")).toInt());
    std::vector<double> perChunk, perChunkMean, chunkCpu, floor, floorCpu;
    for (int round = 0; round < rounds; ++round) {
        const auto [floorWall, floorCpuUs] = floorMs(answererName, floorCalls);
        floor.push_back(floorWall);
        floorCpu.push_back(floorCpuUs);
        const std::optional<UploadTimes> times = uploadOnce(path, size);
        if (!times) {
            std::fprintf(stderr, "the upload did not complete\n");
            return 1;
        }
        perChunk.push_back(times->medianMs);
        perChunkMean.push_back(times->meanMs);
        chunkCpu.push_back(times->cpuUs);
    }
    const double chunk = bench::median(perChunk);
    const double bare = bench::median(floor);
    bench::report("e2e_upload_per_chunk", chunk, "ms");
    bench::report("e2e_upload_per_chunk_mean", bench::median(perChunkMean), "ms");
    bench::report("dbus_roundtrip_floor", bare, "ms");
    bench::report("e2e_chunk_vs_floor", chunk / bare, "x");
    bench::report("e2e_upload_cpu_per_chunk", bench::median(chunkCpu), "us");
    bench::report("dbus_roundtrip_floor_cpu", bench::median(floorCpu), "us");
    return 0;
}
