// Driving one session: the neighbourhood and the link over it, the random steps, the quiet after
// them and the clean upload that must still work at the end.
#include "SoakSession.h"

#include "core/MainThread.h"
#include "sim/SimCentral.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zd::soak {

namespace {
constexpr qsizetype LOG_LINES_KEPT = 40;
constexpr double REST_STEP = REST_STEP_SECONDS;
// The longest an upload may still take: the wait for its link, then for every file still to send
// both answers waited for in full (4 s and 8 s) and the pause after it. Late answers land sooner.
double longestUpload(const QList<QueuedFile>& queue)
{
    const auto unfinished = std::count_if(queue.cbegin(), queue.cend(), [](const QueuedFile& f) { return f.status.isUnfinished(); });
    return 12.0 + 13.0 * double(unfinished) + 10.0;
}
const QDateTime SESSION_START(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
} // namespace

SessionResult runSession(const SessionOptions& options)
{
    SoakSession session(options);
    return session.run();
}

SoakSession::SoakSession(SessionOptions options)
    : m_options(std::move(options)), m_random(m_options.seed * 0x2545f4914f6cdd1dull + 0x632be59bd9b4e019ull)
{
    m_result.seed = m_options.seed;
}

SoakSession::~SoakSession()
{
    tearDown();
}

SessionResult SoakSession::run()
{
    try {
        setUp();
        const int steps = 40 + StepDraw::pick(m_random.next(), 360);
        for (int i = 0; i < steps; ++i)
            step(i);
        restAndProbe();
    } catch (const ViolationFound& found) {
        m_result.violation = found.violation;
    }
    tearDown();
    m_result.recentLog = QStringList(m_log.begin(), m_log.end());
    return m_result;
}

double SoakSession::elapsed() const
{
    return m_clock ? double(SESSION_START.msecsTo(m_clock->now())) / 1000.0 : 0.0;
}

void SoakSession::note(int number, const QString& what)
{
    const QString when = QString::number(elapsed(), 'f', 3);
    m_result.steps.append(number >= 0 ? QStringLiteral("t=%1 #%2 %3").arg(when).arg(number).arg(what)
                                      : QStringLiteral("t=%1 %2").arg(when, what));
}

void SoakSession::setUp()
{
    m_clock = std::make_unique<VirtualClock>(SESSION_START);
    m_world = std::make_unique<sim::SimWorld>(*m_clock);
    m_world->latency = 0.002 + 0.02 * StepDraw::fraction(m_random.next());
    m_world->advertisingInterval = 0.2 + 0.8 * StepDraw::fraction(m_random.next());
    const int pucks = 1 + StepDraw::pick(m_random.next(), 3);
    for (int i = 0; i < pucks; ++i) {
        const int rssi = -40 - StepDraw::pick(m_random.next(), 50);
        m_pucks.append(&m_world->addPuck(QStringLiteral("Zuve Puck %1").arg(QChar(u'A' + i)), rssi));
        m_pucks.last()->puck->telemetryInterval = 1.0 + 2.0 * StepDraw::fraction(m_random.next());
    }
    if (m_random.next() % 4 == 0) {
        sim::SimAdvertising headphones;
        headphones.localName = QStringLiteral("Headphones");
        headphones.rssi = -50;
        m_world->addDevice(headphones, false);
    }
    QStringList names;
    for (const sim::SimDevice* puck : std::as_const(m_pucks))
        names << QStringLiteral("%1 at %2 dBm").arg(*puck->advertising.localName).arg(puck->advertising.rssi);
    note(-1, QStringLiteral("pucks: %1; radio latency %2 s").arg(names.join(QStringLiteral(", "))).arg(m_world->latency, 0, 'f', 4));
    m_files = std::make_unique<SoakFiles>(m_options.folder);
    startManager();
}

void SoakSession::startManager()
{
    m_bt = std::make_unique<BluetoothManager>(m_world->makeCentral(), *m_clock);
    BluetoothManager* bt = m_bt.get();
    QObject::connect(bt, &BluetoothManager::lastEventChanged, bt, [this, bt] {
        m_log.push_back(QStringLiteral("t=%1 %2").arg(elapsed(), 0, 'f', 3).arg(bt->lastEvent()));
        if (qsizetype(m_log.size()) > LOG_LINES_KEPT)
            m_log.pop_front();
    });
    m_userChoice.reset();
}

void SoakSession::destroyManager()
{
    m_bt.reset();
    // The stack ends the links of a program that quits.
    for (sim::SimDevice* puck : std::as_const(m_pucks))
        m_world->dropLink(puck->id);
    m_userChoice.reset();
}

void SoakSession::advance(double seconds)
{
    m_clock->advance(seconds);
    fireArmedDrops();
    check();
}

void SoakSession::step(int)
{
    const StepDraw draw = StepDraw::from(m_random);
    // Mostly a few milliseconds, the spacing of the link's own steps; now and then long enough for
    // a time-out to run out.
    const std::uint64_t band = draw.delay % 1000;
    const double spread = StepDraw::fraction(draw.delay >> 10);
    const double delay = band < 850 ? 0.001 * (1 + int(spread * 30)) : band < 985 ? 0.05 + spread : 2.0 + 7.0 * spread;
    advance(delay);
    if (draw.event % 100 >= 30)
        return;
    const int number = m_events++;
    if (m_options.onlyEvents && !m_options.onlyEvents->contains(number))
        return;
    bool acted = false;
    try {
        acted = act(number, draw);
    } catch (const ViolationFound&) {
        m_result.actedEvents.append(number); // the event that broke a promise belongs to its replay
        throw;
    }
    if (acted) {
        m_result.actedEvents.append(number);
        // What the call handed on runs before anything else, as after any call on the main thread.
        m_clock->settle();
        check();
    }
}

void SoakSession::restAndProbe()
{
    note(-1, QStringLiteral("rest: every puck well again, the adapter on"));
    m_armedDrop = DropWhen::Never;
    if (!m_bt)
        startManager();
    for (sim::SimDevice* puck : std::as_const(m_pucks))
        puck->puck->faults = {};
    if (m_world->adapterState() != AdapterState::PoweredOn)
        m_world->setAdapterState(AdapterState::PoweredOn);

    const double budget = longestUpload(m_bt->queue());
    for (double waited = 0; waited < budget && (waited < 10.0 || m_bt->isSending()); waited += REST_STEP)
        advance(REST_STEP);
    if (m_bt->isSending() && m_writesSwallowed && !linkedPucks().isEmpty()) {
        // A write the puck never answered: the stack gives up on the link after its own time-out.
        note(-1, QStringLiteral("rest: the stack times out the unanswered write and drops the link"));
        for (sim::SimDevice* puck : linkedPucks())
            m_world->dropLink(puck->id, QStringLiteral("ATT transaction timed out"));
        for (double waited = 0; waited < 5.0 && m_bt->isSending(); waited += REST_STEP)
            advance(REST_STEP);
    }
    // What the end of an upload set going (its disconnection) lands too.
    for (int i = 0; i < 4; ++i)
        advance(REST_STEP);
    if (m_bt->isSending())
        fail(QStringLiteral("upload-never-ends"),
             QStringLiteral("isSending is still true %1 s after the last event; queue: %2").arg(budget).arg(describeQueue()));
    checkAtRest();

    // A clean upload must work after whatever came before; a link left half set up by a fault
    // (discovery that never finished, characteristics missing) may cost the first attempt.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (!m_bt->selectedDevice()) {
            if (m_bt->devices().isEmpty()) {
                m_bt->startScan();
                for (int i = 0; i < 8; ++i)
                    advance(REST_STEP);
            }
            if (m_bt->devices().isEmpty()) {
                fail(QStringLiteral("clean-upload-fails"), QStringLiteral("no puck listed after a scan"));
                return;
            }
            m_bt->select(m_bt->devices().first());
            m_userChoice = m_bt->devices().first().id;
        }
        SoakRandom contents(m_options.seed + quint64(attempt));
        const QUrl url = m_files->create(contents.bytes(400 + StepDraw::pick(contents.next(), 400)));
        enqueueAndWait({url});
        QString id;
        for (const QueuedFile& file : m_bt->queue())
            if (file.url == url)
                id = file.id;
        note(-1, QStringLiteral("rest: clean upload, attempt %1").arg(attempt));
        m_bt->uploadToSelected();
        m_clock->settle();
        for (double waited = 0; waited < 30.0 && m_bt->isSending(); waited += REST_STEP)
            advance(REST_STEP);
        advance(1.0);
        const auto file = std::find_if(m_bt->queue().cbegin(), m_bt->queue().cend(),
                                       [&id](const QueuedFile& f) { return f.id == id; });
        if (file == m_bt->queue().cend()) {
            fail(QStringLiteral("clean-upload-fails"), QStringLiteral("the file left the queue"));
            return;
        }
        if (file->status.is(TransferStatus::Kind::Done))
            break;
        const bool secondChance = file->status.is(TransferStatus::Kind::Failed) && attempt == 1
                                  && (file->status.message() == QLatin1String("Connect timed out")
                                      || file->status.message() == QLatin1String("Connect failed")
                                      || file->status.message() == QLatin1String("No connection"));
        if (!secondChance) {
            fail(QStringLiteral("clean-upload-fails"),
                 QStringLiteral("attempt %1 with every puck well; queue: %2").arg(attempt).arg(describeQueue()));
            break;
        }
    }
    checkQuiet(QStringLiteral("after the clean upload"));
    checkDoneFilesAccepted();
}

void SoakSession::enqueueAndWait(const QList<QUrl>& urls)
{
    QSet<QString> before;
    for (const QueuedFile& file : m_bt->queue())
        before.insert(file.id);
    qsizetype expected = 0;
    for (const QUrl& url : urls)
        expected += m_files->exists(url) ? 1 : 0;
    m_bt->enqueue(urls);
    // Digests are taken away from the main thread: wait (in real time, briefly) until every
    // file that exists has joined the queue with its digest, or has failed.
    QElapsedTimer waited;
    waited.start();
    QList<QueuedFile> added;
    for (;;) {
        // Digests come back from the hasher's thread as queued calls.
        QCoreApplication::processEvents();
        m_clock->settle();
        added.clear();
        bool digested = true;
        for (const QueuedFile& file : m_bt->queue()) {
            if (before.contains(file.id))
                continue;
            added.append(file);
            digested = digested && (!file.sha256.isEmpty() || file.status.is(TransferStatus::Kind::Failed));
        }
        if ((added.size() >= expected && digested) || waited.elapsed() > 5000)
            break;
        QThread::usleep(200);
    }
    for (const QueuedFile& file : std::as_const(added)) {
        const QByteArray contents = m_files->contents(file.url);
        m_queuedContents.insert(file.id, contents);
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex());
        if (file.size != contents.size() || (!file.sha256.isEmpty() && file.sha256 != digest))
            fail(QStringLiteral("queued-digest"),
                 QStringLiteral("%1 queued with size %2 and digest %3; on disk %4 bytes, %5")
                     .arg(file.name).arg(file.size).arg(file.sha256).arg(contents.size()).arg(digest));
    }
}

void SoakSession::tearDown()
{
    if (!m_clock)
        return;
    m_bt.reset();
    // Whatever is still scheduled finds nothing to act on; the sanitizer build sees any that does.
    m_clock->advance(30);
    runPendingSteps();
    m_pucks.clear();
    m_world.reset();
    runPendingSteps();
    m_files.reset();
    m_clock.reset();
}

} // namespace zd::soak
