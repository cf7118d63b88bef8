// link_soak: thousands of upload sessions against simulated pucks on the virtual clock, each from
// a seed, with faults and user actions drawn at random between and during the steps of the flows.
//
//   link_soak [--seconds N] [--seed S] [--sessions N] [--seeds-file F] [--only a,b,c]
//             [--keep-going] [--list] [--minimise] [--waive PROMISE]... [--verbose]
//
// Sessions run from seed S upwards (a fresh seed when none is given) until N sessions or N seconds
// are done; --seeds-file runs the seeds a file lists instead. The first broken promise ends the
// run, or with --keep-going the first of each kind is shown and the run goes on (--list names
// every failing seed). A report gives the seed, the events that led to the break and the link's
// last log lines; `--seed S --sessions 1` replays it, and `--only` with the events --minimise kept
// replays the shortest order found. --waive leaves one promise unchecked, to see past a known
// break. Standard output carries the link's own log only with --verbose.
#include "SoakSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <numeric>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace zd::soak;

namespace {

struct Options {
    double seconds = 0;
    std::optional<quint64> seed;
    qint64 sessions = 0;
    QString seedsFile;
    std::optional<QSet<int>> only;
    bool keepGoing = false;
    bool minimise = false;
    bool verbose = false;
    bool list = false;
    QSet<QString> waived;
};

// A seed to run, perhaps with only some of its events.
struct Replay {
    quint64 seed = 0;
    std::optional<QSet<int>> only;
};

std::FILE* out = stderr; // our own report; standard output carries the link's event log

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr, "link_soak: %s\nusage: link_soak [--seconds N] [--seed S] [--sessions N] [--seeds-file F] "
                         "[--only a,b,c] [--keep-going] [--list] [--minimise] [--waive PROMISE]... [--verbose]\n", problem);
    std::exit(2);
}

QSet<int> parseEventList(const QString& text)
{
    QSet<int> events;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        events.insert(part.toInt(&ok));
        if (!ok)
            usage("--only takes event numbers separated by commas");
    }
    return events;
}

Options parse(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usage("an option lacks its value");
            return args[++i];
        };
        if (arg == QLatin1String("--seconds"))
            options.seconds = value().toDouble();
        else if (arg == QLatin1String("--seed"))
            options.seed = value().toULongLong();
        else if (arg == QLatin1String("--sessions"))
            options.sessions = value().toLongLong();
        else if (arg == QLatin1String("--seeds-file"))
            options.seedsFile = value();
        else if (arg == QLatin1String("--only"))
            options.only = parseEventList(value());
        else if (arg == QLatin1String("--keep-going"))
            options.keepGoing = true;
        else if (arg == QLatin1String("--minimise"))
            options.minimise = true;
        else if (arg == QLatin1String("--waive"))
            options.waived.insert(value());
        else if (arg == QLatin1String("--list"))
            options.list = true;
        else if (arg == QLatin1String("--verbose"))
            options.verbose = true;
        else
            usage("unknown option");
    }
    return options;
}

// One seed a line: "S", "S only=a,b,c" or a range "A-B"; "#" starts a comment.
QList<Replay> readSeeds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        usage("cannot read the seeds file");
    QList<Replay> replays;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words[0].contains(QLatin1Char('-'))) {
            const quint64 first = words[0].section(QLatin1Char('-'), 0, 0).toULongLong();
            const quint64 last = words[0].section(QLatin1Char('-'), 1, 1).toULongLong();
            for (quint64 seed = first; seed <= last; ++seed)
                replays.append({seed, std::nullopt});
            continue;
        }
        Replay replay{words[0].toULongLong(), std::nullopt};
        if (words.size() > 1 && words[1].startsWith(QLatin1String("only=")))
            replay.only = parseEventList(words[1].mid(5));
        replays.append(replay);
    }
    return replays;
}

QString eventList(const QList<int>& events)
{
    QStringList numbers;
    for (int event : events)
        numbers << QString::number(event);
    return numbers.join(QLatin1Char(','));
}

void print(const SessionResult& result, const char* heading)
{
    std::fprintf(out, "\n=== %s: seed %llu broke \"%s\"\n%s\n", heading, (unsigned long long)result.seed,
                 qPrintable(result.violation->invariant), qPrintable(result.violation->detail));
    std::fprintf(out, "--- events:\n");
    for (const QString& step : result.steps)
        std::fprintf(out, "  %s\n", qPrintable(step));
    std::fprintf(out, "--- the link's last log lines:\n");
    for (const QString& line : result.recentLog)
        std::fprintf(out, "  %s\n", qPrintable(line));
    std::fprintf(out, "--- replay: link_soak --seed %llu --sessions 1 --only %s\n", (unsigned long long)result.seed,
                 qPrintable(eventList(result.actedEvents)));
    std::fflush(out);
}

void printPassing(const SessionResult& result)
{
    std::fprintf(out, "seed %llu: ok, %lld events\n", (unsigned long long)result.seed, (long long)result.actedEvents.size());
    for (const QString& step : result.steps)
        std::fprintf(out, "  %s\n", qPrintable(step));
}

// Leaves events out one at a time, keeping each omission after which the same promise still
// breaks, until no single event can go.
SessionResult minimise(const SessionResult& failing, const QString& folder, const QSet<QString>& waived)
{
    SessionResult best = failing;
    bool shrunk = true;
    while (shrunk) {
        shrunk = false;
        for (qsizetype i = best.actedEvents.size() - 1; i >= 0; --i) {
            if (i >= best.actedEvents.size())
                continue;
            QList<int> fewer = best.actedEvents;
            fewer.removeAt(i);
            const SessionResult trial = runSession({failing.seed, QSet<int>(fewer.cbegin(), fewer.cend()), folder, waived});
            if (trial.violation && trial.violation->invariant == failing.violation->invariant) {
                best = trial;
                shrunk = true;
            }
        }
    }
    return best;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool leaksFound()
{
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());

    // The link logs every step to standard output; thousands of sessions would drown the report.
    out = fdopen(::dup(STDOUT_FILENO), "w");
    if (!options.verbose) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }

    // The files live in memory where the system offers it: sessions create and read thousands.
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir folder(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm + QStringLiteral("/link_soak-XXXXXX")
                                                                                  : QDir::tempPath() + QStringLiteral("/link_soak-XXXXXX"));
    if (!folder.isValid())
        usage("cannot make a folder for the files");

    QList<Replay> replays;
    quint64 firstSeed = 0;
    if (!options.seedsFile.isEmpty()) {
        replays = readSeeds(options.seedsFile);
    } else {
        firstSeed = options.seed.value_or(QRandomGenerator::system()->generate64() >> 20);
    }
    const qint64 sessionLimit = !options.seedsFile.isEmpty() ? replays.size()
                                : options.sessions > 0      ? options.sessions
                                : options.seconds > 0       ? std::numeric_limits<qint64>::max()
                                                            : 1000;
    if (options.seedsFile.isEmpty())
        std::fprintf(out, "link_soak: from seed %llu\n", (unsigned long long)firstSeed);

    struct Seen {
        qint64 count = 0;
        SessionResult shortest;
    };
    std::map<QString, Seen> failures;
    qint64 sessions = 0;
    QElapsedTimer wall;
    wall.start();
    const double cpuAtStart = cpuSeconds();
    for (qint64 i = 0; i < sessionLimit; ++i) {
        if (options.seconds > 0 && wall.elapsed() >= options.seconds * 1000)
            break;
        const Replay replay = !replays.isEmpty() ? replays[i] : Replay{firstSeed + quint64(i), options.only};
        SessionResult result = runSession({replay.seed, replay.only, folder.path(), options.waived});
        ++sessions;
        if (!result.violation && leaksFound())
            result.violation = Violation{QStringLiteral("leak"), QStringLiteral("memory left unreachable after the session (see the report above)")};
        if (!result.violation) {
            if (options.verbose)
                printPassing(result);
            continue;
        }
        Seen& seen = failures[result.violation->invariant];
        ++seen.count;
        if (seen.count == 1 || result.actedEvents.size() < seen.shortest.actedEvents.size())
            seen.shortest = result;
        if (seen.count == 1 || options.verbose)
            print(result, "VIOLATION");
        else if (options.list)
            std::fprintf(out, "seed %llu (%lld events) broke \"%s\": %s\n", (unsigned long long)result.seed,
                         (long long)result.actedEvents.size(), qPrintable(result.violation->invariant),
                         qPrintable(result.violation->detail.section(QLatin1Char('\n'), 0, 0)));
        if (!options.keepGoing)
            break;
    }
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuAtStart;

    std::fprintf(out, "\nlink_soak: %lld sessions in %.1f s, %lld failed\n", (long long)sessions, seconds,
                 (long long)std::accumulate(failures.begin(), failures.end(), qint64(0),
                                            [](qint64 sum, const auto& f) { return sum + f.second.count; }));
    for (const auto& [invariant, seen] : failures) {
        std::fprintf(out, "  %-20s %6lld sessions; fewest events: seed %llu (%lld events)\n", qPrintable(invariant),
                     (long long)seen.count, (unsigned long long)seen.shortest.seed, (long long)seen.shortest.actedEvents.size());
        if (options.minimise) {
            const SessionResult minimal = minimise(seen.shortest, folder.path(), options.waived);
            print(minimal, "MINIMISED");
        }
    }
    // Per second of wall time, which the CI run's budget is counted in, and per second of the
    // processor, which other work on the machine does not move.
    if (seconds > 0)
        std::fprintf(out, "BENCH soak_sessions_per_second %.0f /s\n", double(sessions) / seconds);
    if (cpu > 0)
        std::fprintf(out, "BENCH soak_sessions_per_cpu_second %.0f /s\n", double(sessions) / cpu);
    std::fflush(out);
    return failures.empty() ? 0 : 1;
}
