// Reading a saved backup back: how fast an archive is checked (gzip CRC and length, every tar
// header) on the checker's thread, and how much memory that takes beyond the program's own.
//   bench_backup_check [--mib N]
#include "BenchSupport.h"

#include "link/ArchiveCheck.h"
#include "sim/PuckArchive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace zd;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("mib"), QStringLiteral("archive contents in MiB"), QStringLiteral("N"), QStringLiteral("64")}});
    parser.process(app);
    const qint64 mib = parser.value(QStringLiteral("mib")).toLongLong();

    // Files of 1 MiB, half random (as keys and models are) and half text-like, so that the
    // archive compresses about as a real configuration backup does.
    QList<sim::ArchiveEntry> entries;
    QRandomGenerator random(20261213);
    for (qint64 i = 0; i < mib; ++i) {
        QByteArray contents(1024 * 1024, '\0');
        for (qsizetype at = 0; at < contents.size() / 2; at += 4)
            *reinterpret_cast<quint32*>(contents.data() + at) = random.generate();
        for (qsizetype at = contents.size() / 2; at < contents.size(); ++at)
            contents[at] = "{\"key\": \"value\"}\n"[at % 17];
        entries.append({QStringLiteral("puck/data/file-%1.bin").arg(i), contents});
    }
    const QByteArray archive = sim::makeTarGz(entries, 1765000000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backup.tar.gz"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return 1;
    file.close();

    const std::atomic<bool> running{false};
    std::vector<double> seconds;
    bench::resetPeakMemory();
    const long before = bench::statusKiB("VmRSS");
    for (int run = 0; run < 5; ++run) {
        const double start = bench::wallSeconds();
        const ArchiveCheck check = checkTarGz(path, running);
        seconds.push_back(bench::wallSeconds() - start);
        if (!check.intact || check.files != mib)
            return 2;
    }
    const double contentMiB = double(mib);
    bench::report("backup_check_rate", contentMiB / bench::median(seconds), "MiB/s");
    bench::report("backup_check_archive_rate", double(archive.size()) / (1024.0 * 1024.0) / bench::median(seconds), "MiB/s");
    bench::report("backup_check_peak_over_start", double(bench::statusKiB("VmHWM") - before), "KiB");
    return 0;
}
