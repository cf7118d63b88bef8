// The promises of the link, checked after every step and again once everything has come to rest.
// Each failure names the promise and what was seen; the session's seed replays it.
#include "SoakSession.h"

#include "link/GattIds.h"

#include <QCryptographicHash>

namespace zd::soak {

namespace {

QString statusText(const TransferStatus& status)
{
    switch (status.kind()) {
    case TransferStatus::Kind::Pending: return QStringLiteral("pending");
    case TransferStatus::Kind::Sending: return QStringLiteral("sending");
    case TransferStatus::Kind::Finalizing: return QStringLiteral("finalizing");
    case TransferStatus::Kind::Done: return QStringLiteral("done");
    case TransferStatus::Kind::Failed: return QStringLiteral("failed(%1)").arg(status.message());
    }
    return QStringLiteral("?");
}

bool linking(const LinkState& state)
{
    return state.is(LinkState::Kind::Discovering) || state.is(LinkState::Kind::Connected);
}

QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

void SoakSession::fail(const QString& invariant, const QString& detail)
{
    if (m_options.waived.contains(invariant))
        return;
    note(-1, QStringLiteral("VIOLATION %1: %2").arg(invariant, detail));
    throw ViolationFound{{invariant, detail}};
}

QString SoakSession::describeQueue() const
{
    QStringList files;
    for (const QueuedFile& file : m_bt->queue())
        files << QStringLiteral("%1 %2/%3 %4").arg(file.name).arg(file.sentBytes).arg(file.size).arg(statusText(file.status));
    return QStringLiteral("[%1]").arg(files.join(QStringLiteral("; ")));
}

bool SoakSession::acceptedByAPuck(const QString& id) const
{
    for (const sim::SimDevice* puck : m_pucks)
        for (const sim::ReceivedFile& received : puck->puck->receivedFiles())
            if (received.id == id && received.accepted)
                return true;
    return false;
}

void SoakSession::check()
{
    if (!m_bt)
        return;
    const BluetoothManager& bt = *m_bt;
    for (const QueuedFile& file : bt.queue()) {
        if (file.sentBytes < 0 || file.sentBytes > file.size)
            fail(QStringLiteral("progress"), QStringLiteral("%1 has sent %2 of %3 bytes").arg(file.name).arg(file.sentBytes).arg(file.size));
        const bool inFlight = file.status.is(TransferStatus::Kind::Sending) || file.status.is(TransferStatus::Kind::Finalizing);
        if (inFlight && !bt.isSending())
            fail(QStringLiteral("stuck-file"), QStringLiteral("%1 is %2 while isSending is false").arg(file.name, statusText(file.status)));
        if (file.status.is(TransferStatus::Kind::Done))
            m_reportedDone.insert(file.id, file.name);
        if (file.status.is(TransferStatus::Kind::Failed) && file.status.message().contains(QLatin1String("stray ack")))
            fail(QStringLiteral("foreign-report"),
                 QStringLiteral("%1 failed on an answer from a puck the link is not about: %2").arg(file.name, file.status.message()));
    }
    if (bt.overallProgress() < 0 || bt.overallProgress() > 1)
        fail(QStringLiteral("progress"), QStringLiteral("overallProgress is %1").arg(bt.overallProgress()));

    const LinkState& state = bt.state();
    if (linking(state) && state.device()) {
        const sim::SimDevice* device = simDevice(state.device()->peripheral);
        if (!device || !device->connected)
            fail(QStringLiteral("state-without-link"), QStringLiteral("state reads \"%1\" but that puck's link is down").arg(state.summary()));
    }
    const QString& last = bt.lastEvent();
    if (last.startsWith(QLatin1String("Disconnected")) && linking(state))
        fail(QStringLiteral("log-disagrees"), QStringLiteral("lastEvent \"%1\" while state reads \"%2\"").arg(last, state.summary()));
    if (last == QLatin1String("Disconnecting after upload") && state.is(LinkState::Kind::Connected))
        fail(QStringLiteral("log-disagrees"), QStringLiteral("lastEvent \"%1\" while state reads \"%2\"").arg(last, state.summary()));
    if (m_userChoice && bt.selectedID() != m_userChoice) {
        const QString now = bt.selectedID() ? uuidText(*bt.selectedID()).left(8) : QStringLiteral("nothing");
        fail(QStringLiteral("selection-replaced"),
             QStringLiteral("the user picked %1, the selection now names %2").arg(uuidText(*m_userChoice).left(8), now));
    }
    checkReceivedFiles();
}

// Every file a puck accepted holds exactly the bytes the file held when it was queued, and the
// digest it was announced with is theirs.
void SoakSession::checkReceivedFiles()
{
    for (int p = 0; p < m_pucks.size(); ++p) {
        const QList<sim::ReceivedFile>& received = m_pucks[p]->puck->receivedFiles();
        for (int f = 0; f < received.size(); ++f) {
            const sim::ReceivedFile& file = received[f];
            if (!file.accepted || m_checkedReceptions.contains({p, f}))
                continue;
            m_checkedReceptions.insert({p, f});
            const auto queued = m_queuedContents.constFind(file.id);
            if (queued == m_queuedContents.cend()) {
                fail(QStringLiteral("accepted-not-exact"), QStringLiteral("a puck accepted %1, which was never queued").arg(file.name));
                continue;
            }
            if (file.bytes != *queued || file.announcedSha256 != digestOf(*queued))
                fail(QStringLiteral("accepted-not-exact"),
                     QStringLiteral("%1 accepted with %2 bytes (announced digest %3), queued with %4 bytes (digest %5)")
                         .arg(file.name).arg(file.bytes.size()).arg(file.announcedSha256).arg(queued->size()).arg(digestOf(*queued)));
        }
    }
}

// A file shown done was accepted by a puck. Checked once answers in flight have landed: the puck
// accepts a file when "END" reaches it, which may be after an earlier answer was taken for its own.
// Not held where the soak made a puck answer out of step (see m_answersOutOfStep).
void SoakSession::checkDoneFilesAccepted()
{
    if (m_answersOutOfStep)
        return;
    for (auto done = m_reportedDone.cbegin(); done != m_reportedDone.cend(); ++done)
        if (!acceptedByAPuck(done.key()))
            fail(QStringLiteral("done-not-accepted"), QStringLiteral("%1 was shown done but no puck accepted it").arg(done.value()));
}

void SoakSession::checkForeignReportChangedNothing(const LinkState& before, const QList<QueuedFile>& queueBefore,
                                                   const QString& what)
{
    const LinkState& now = m_bt->state();
    if (!(now == before))
        fail(QStringLiteral("foreign-report"),
             QStringLiteral("%1: the state went from \"%2\" to \"%3\"").arg(what, before.summary(), now.summary()));
    for (const QueuedFile& was : queueBefore)
        for (const QueuedFile& is : m_bt->queue())
            if (is.id == was.id && !(is.status == was.status))
                fail(QStringLiteral("foreign-report"),
                     QStringLiteral("%1: %2 went from %3 to %4").arg(what, is.name, statusText(was.status), statusText(is.status)));
}

QString SoakSession::publishedSnapshot(bool withSelection) const
{
    const BluetoothManager& bt = *m_bt;
    QStringList parts{QStringLiteral("state=") + bt.state().summary(),
                      QStringLiteral("isSending=%1").arg(bt.isSending()),
                      QStringLiteral("progress=%1").arg(bt.overallProgress()),
                      QStringLiteral("queue=") + describeQueue()};
    if (withSelection)
        parts << QStringLiteral("selected=") + (bt.selectedID() ? uuidText(*bt.selectedID()).left(8) : QString());
    return parts.join(QLatin1Char(' '));
}

// At rest, time passing changes nothing: no waiter, time-out or poll of an upload is left behind.
void SoakSession::checkQuiet(const QString& when)
{
    // With nothing selected, the scan picks the first puck it sees: the default choice, not a change.
    const bool withSelection = m_bt->selectedID().has_value();
    const QString before = publishedSnapshot(withSelection);
    const QString lastEventBefore = m_bt->lastEvent();
    advance(30);
    const QString after = publishedSnapshot(withSelection);
    // A puck seen again after a link ended is listed anew: that is the scan at work, not a change.
    const QString& lastEvent = m_bt->lastEvent();
    const bool logged = lastEvent != lastEventBefore && !lastEvent.startsWith(QLatin1String("Discovered "));
    if (before != after || logged)
        fail(QStringLiteral("not-at-rest"),
             QStringLiteral("%1, half a minute of quiet changed what the link publishes:\n  before %2 lastEvent=%3\n  after  %4 lastEvent=%5")
                 .arg(when, before, lastEventBefore, after, lastEvent));
    // What may still be scheduled: the next advertising round, and each live link's next telemetry.
    const int allowed = 1 + int(linkedPucks().size());
    if (m_clock->scheduledSteps() > allowed)
        fail(QStringLiteral("not-at-rest"), QStringLiteral("%1, %2 steps are still scheduled (at most %3 expected)")
                                                .arg(when).arg(m_clock->scheduledSteps()).arg(allowed));
}

// The pucks that are linked or being linked, by name.
QStringList SoakSession::pucksHoldingALink() const
{
    QStringList linked;
    for (const sim::SimDevice* puck : m_pucks)
        if (puck->connected || puck->connecting)
            linked << *puck->advertising.localName;
    return linked;
}

void SoakSession::checkAtRest()
{
    const QStringList linked = pucksHoldingALink();
    if (linked.size() > 1)
        fail(QStringLiteral("links-left-open"), QStringLiteral("at rest, %1 are all linked").arg(linked.join(QStringLiteral(", "))));
    checkQuiet(QStringLiteral("at rest"));
    checkDoneFilesAccepted();

    // Disconnecting ends every link the program holds.
    note(-1, QStringLiteral("rest: disconnect"));
    m_bt->disconnect();
    m_clock->settle();
    check();
    for (int i = 0; i < 4; ++i)
        advance(REST_STEP_SECONDS);
    const QStringList stillLinked = pucksHoldingALink();
    if (!stillLinked.isEmpty())
        fail(QStringLiteral("links-left-open"), QStringLiteral("after disconnect, %1 still linked; state reads \"%2\"")
                                                    .arg(stillLinked.join(QStringLiteral(", ")), m_bt->state().summary()));
}

} // namespace zd::soak
