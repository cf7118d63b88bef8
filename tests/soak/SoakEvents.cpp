// The events a session draws: what a user does, what the pucks and the radio do wrong, and what
// happens to the files on disk. Each maps its draws onto the state it finds, so that leaving one
// out changes nothing in how the others are drawn.
#include "SoakSession.h"

#include "link/GattIds.h"
#include "sim/SimCentral.h"

#include <array>
#include <functional>

namespace zd::soak {

namespace {
// Spells a toggled fault's new setting for the session log.
QString yesNo(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}
} // namespace

// Gives the device the link is about while the link is connecting, discovering or connected; in
// any other state it gives nothing, even if the state still names a device.
std::optional<ZuveDevice> SoakSession::linkDevice() const
{
    const LinkState& state = m_bt->state();
    const bool linking = state.is(LinkState::Kind::Connecting) || state.is(LinkState::Kind::Discovering)
                         || state.is(LinkState::Kind::Connected);
    return linking ? state.device() : std::nullopt;
}

sim::SimDevice* SoakSession::simDevice(const PeripheralId& id) const
{
    return m_world->device(id);
}

// Lists every session puck that isLinked accepts, in m_pucks order.
QList<sim::SimDevice*> SoakSession::linkedPucks() const
{
    QList<sim::SimDevice*> linked;
    for (sim::SimDevice* puck : m_pucks)
        if (isLinked(*puck))
            linked.append(puck);
    return linked;
}

// The puck the link works with now, or else one of them.
sim::SimDevice* SoakSession::targetPuck(const StepDraw& draw) const
{
    // Three draws in four (draw.second % 4 != 0) keep the current link's puck, if it maps to a
    // simulated device with a puck. Otherwise, or with no link, a puck is picked from draw.second
    // >> 8, so m_pucks must not be empty.
    if (const std::optional<ZuveDevice> current = linkDevice())
        if (sim::SimDevice* device = simDevice(current->peripheral); device && device->puck && draw.second % 4 != 0)
            return device;
    return m_pucks[StepDraw::pick(draw.second >> 8, int(m_pucks.size()))];
}

// Runs one drawn event and returns whether it did anything; false means the drawn event found
// nothing to act on. With no manager, the step only starts a new one, whatever was drawn.
bool SoakSession::act(int number, const StepDraw& draw)
{
    if (!m_bt) {
        startManager();
        note(number, QStringLiteral("the program starts again: a new manager"));
        return true;
    }
    BluetoothManager& bt = *m_bt;
    // An event's chance is its weight over the sum of all weights.
    struct Event {
        int weight;
        std::function<bool()> run;
    };
    // Wraps a plain manager call: it logs the call under the step's number and always counts as
    // done.
    auto call = [this, number](const QString& what, const std::function<void()>& action) {
        note(number, what);
        action();
        return true;
    };
    // The weights sum to 75. Their order matters, because a roll is matched by walking the list
    // from the top.
    const std::array<Event, 20> events{{
        {10, [&] { return enqueueFiles(draw); }},
        {12, [&] { return call(QStringLiteral("tap upload"), [&] { bt.uploadToSelected(); }); }},
        {4, [&] { return pickPuck(draw, false); }},
        {3, [&] { return pickPuck(draw, true); }},
        {2, [&] { return call(QStringLiteral("connect the selected puck"), [&] { bt.connectSelected(); }); }},
        {2, [&] { return call(QStringLiteral("disconnect"), [&] { bt.disconnect(); }); }},
        {3, [&] { return call(QStringLiteral("rescan"), [&] { bt.startScan(); }); }},
        {1, [&] { return call(QStringLiteral("stop scanning"), [&] { bt.stopScan(); }); }},
        {4, [&] { return call(QStringLiteral("stop the upload"), [&] { bt.stopSending(); }); }},
        {3, [&] { return queueChange(draw); }},
        {3, [&] { return fileOnDisk(draw); }},
        {7, [&] { return dropLink(draw); }},
        {5, [&] { return ackFault(draw); }},
        {2, [&] { return strayAck(draw); }},
        {2, [&] { return unsolicitedAck(draw); }},
        {5, [&] { return writeFault(draw); }},
        {3, [&] { return connectionFault(draw); }},
        {2, [&] { return adapter(draw); }},
        {1, [&] {
             // Only draws whose draw.first is divisible by 3 destroy the manager; the rest count
             // as nothing done, which makes destruction rarer than its weight alone.
             if (draw.first % 3 != 0)
                 return false;
             note(number, QStringLiteral("the manager is destroyed"));
             destroyManager();
             return true;
         }},
        {1, [&] { return call(QStringLiteral("clear the queue"), [&] { bt.clearQueue(); }); }},
    }};
    int total = 0;
    for (const Event& event : events)
        total += event.weight;
    // The roll lies in [0, 75). For example, roll 23 passes enqueue (10) and upload (12), leaving
    // 1. That falls under pickPuck's weight of 4, so a puck is picked without connecting.
    int roll = StepDraw::pick(draw.event >> 8, total);
    for (const Event& event : events) {
        if (roll < event.weight) {
            // Set before the event runs, so that the helpers' notes carry this step's number.
            m_eventNumber = number;
            return event.run();
        }
        roll -= event.weight;
    }
    return false;
}

bool SoakSession::enqueueFiles(const StepDraw& draw)
{
    // Contents come from a generator seeded by draw.second, so the same draw makes the same bytes.
    SoakRandom random(draw.second);
    // Each drop has one to three files.
    const int count = 1 + StepDraw::pick(draw.first, 3);
    QList<QUrl> urls;
    QStringList what;
    for (int i = 0; i < count; ++i) {
        // Kinds 0–1 give an empty file, 2–4 give 1 to 179 bytes, and 5 gives exactly 180, 360 or
        // 540. Kinds 6–8 give 181 to 1980 bytes. Kind 9 drops a file made earlier; with none made
        // yet, it falls through to the largest range.
        const int kind = StepDraw::pick(random.next(), 10);
        if (kind == 9 && !m_files->made().isEmpty()) {
            const QUrl again = m_files->made()[StepDraw::pick(random.next(), int(m_files->made().size()))];
            urls.append(again);
            what << again.fileName() + QStringLiteral(" again");
            continue;
        }
        const qsizetype size = kind < 2 ? 0
                               : kind < 5 ? 1 + StepDraw::pick(random.next(), 179)
                               : kind < 6 ? 180 * (1 + StepDraw::pick(random.next(), 3))
                                          : 181 + StepDraw::pick(random.next(), 1800);
        const QUrl url = m_files->create(random.bytes(size));
        urls.append(url);
        what << QStringLiteral("%1 (%2 B)").arg(url.fileName()).arg(size);
    }
    // One drop in eight also carries a web address, which is not a local file.
    if ((draw.first >> 8) % 8 == 0) {
        urls.append(QUrl(QStringLiteral("https://example.invalid/not-a-file.bin")));
        what << QStringLiteral("a web address");
    }
    note(m_eventNumber, QStringLiteral("drop files: ") + what.join(QStringLiteral(", ")));
    enqueueAndWait(urls);
    return true;
}

bool SoakSession::pickPuck(const StepDraw& draw, bool andConnect)
{
    const QList<ZuveDevice> devices = m_bt->devices();
    // With no puck listed, there is nothing to pick.
    if (devices.isEmpty())
        return false;
    // With andConnect and more than one puck listed, an already selected pick moves to the next
    // one so the connect goes elsewhere. For example, with three pucks and index 2 selected, the
    // index becomes 0.
    int index = StepDraw::pick(draw.first, int(devices.size()));
    if (andConnect && devices.size() > 1 && m_bt->selectedID() == devices[index].id)
        index = (index + 1) % int(devices.size()); // another puck than the one chosen so far
    const ZuveDevice device = devices[index];
    // One draw in four selects through setSelectedID, the path a list binding takes; the rest go
    // through select.
    const bool byBinding = draw.second % 4 == 0;
    note(m_eventNumber, QStringLiteral("pick %1%2%3").arg(device.name, byBinding ? QStringLiteral(" (through the list's binding)") : QString(),
                                                           andConnect ? QStringLiteral(" and connect") : QString()));
    if (byBinding)
        m_bt->setSelectedID(device.id);
    else
        m_bt->select(device);
    // Recorded as the user's choice; check() fails the session if the selection later names
    // anything else.
    m_userChoice = device.id;
    if (andConnect)
        m_bt->connectSelected();
    return true;
}

bool SoakSession::dropLink(const StepDraw& draw)
{
    // Kinds 3 to 5 only arm a drop, which fireArmedDrops fires at a later point of an upload.
    // Kinds 0 to 2 cut a live link now, giving no reason, a time-out or out-of-range.
    const int kind = StepDraw::pick(draw.first, 6);
    if (kind >= 3) {
        m_armedDrop = kind == 3 ? DropWhen::Connected : kind == 4 ? DropWhen::BeginWaits : DropWhen::EndWaits;
        note(m_eventNumber, kind == 3 ? QStringLiteral("arm: the link drops as soon as it is ready, before BEGIN")
                            : kind == 4 ? QStringLiteral("arm: the link drops while BEGIN waits")
                                        : QStringLiteral("arm: the link drops while END waits"));
        return true;
    }
    const QList<sim::SimDevice*> linked = linkedPucks();
    // With no linked puck, there is nothing to drop.
    if (linked.isEmpty())
        return false;
    sim::SimDevice* victim = linked[StepDraw::pick(draw.second, int(linked.size()))];
    const std::optional<QString> reason = kind == 0 ? std::nullopt
                                          : kind == 1 ? std::optional(QStringLiteral("Connection timed out"))
                                                      : std::optional(QStringLiteral("The puck went out of range"));
    const std::optional<ZuveDevice> current = linkDevice();
    const sim::SimDevice* currentDevice = current ? simDevice(current->peripheral) : nullptr;
    // A drop is foreign when the link is about a different puck that is still connected or
    // connecting. Only then must the manager's state and file statuses stay as they were.
    const bool foreign = currentDevice && currentDevice != victim && (currentDevice->connected || currentDevice->connecting);
    const QString what = QStringLiteral("%1 drops its link%2").arg(*victim->advertising.localName,
                                                                  foreign ? QStringLiteral(" (not the puck the link is about)") : QString());
    note(m_eventNumber, what);
    const LinkState before = m_bt->state();
    const QList<QueuedFile> queueBefore = m_bt->queue();
    m_world->dropLink(victim->id, reason);
    if (foreign) {
        // The clock is settled first, so the drop's effects have landed before they are compared.
        m_clock->settle();
        checkForeignReportChangedNothing(before, queueBefore, what);
    }
    return true;
}

void SoakSession::fireArmedDrops()
{
    // This runs between steps and fires at most the one armed drop, and only on the connected puck
    // of the current link; otherwise the arming waits.
    if (m_armedDrop == DropWhen::Never || !m_bt)
        return;
    const std::optional<ZuveDevice> current = linkDevice();
    sim::SimDevice* device = current ? simDevice(current->peripheral) : nullptr;
    if (!device || !device->connected)
        return;
    bool now = false;
    // BeginWaits matches a file sending with no bytes sent yet, and EndWaits matches a file
    // finalizing; Connected matches the link state itself.
    for (const QueuedFile& file : m_bt->queue()) {
        if (m_armedDrop == DropWhen::BeginWaits && file.status.is(TransferStatus::Kind::Sending) && file.sentBytes == 0)
            now = true;
        if (m_armedDrop == DropWhen::EndWaits && file.status.is(TransferStatus::Kind::Finalizing))
            now = true;
    }
    if (m_armedDrop == DropWhen::Connected && m_bt->state().is(LinkState::Kind::Connected))
        now = true;
    if (!now)
        return;
    // Disarmed before the drop, so that one arming drops at most one link.
    m_armedDrop = DropWhen::Never;
    note(-1, QStringLiteral("armed drop: %1 drops its link").arg(*device->advertising.localName));
    m_world->dropLink(device->id, QStringLiteral("Connection timed out"));
    m_clock->settle();
}

bool SoakSession::strayAck(const StepDraw& draw)
{
    const std::optional<ZuveDevice> current = linkDevice();
    const sim::SimDevice* currentDevice = current ? simDevice(current->peripheral) : nullptr;
    // A stray answer needs a live link to be stray from.
    if (!currentDevice || !(currentDevice->connected || currentDevice->connecting))
        return false;
    QList<sim::SimDevice*> others;
    // Only another linked puck subscribed to the control characteristic is chosen; with none,
    // false is returned and nothing is sent.
    for (sim::SimDevice* puck : linkedPucks())
        if (puck != currentDevice && puck->puck->isSubscribed(ZUVE_CTRL_UUID))
            others.append(puck);
    if (others.isEmpty())
        return false;
    sim::SimDevice* stray = others[StepDraw::pick(draw.first, int(others.size()))];
    const QString what = QStringLiteral("%1, not the puck the link is about, sends an acknowledgement").arg(*stray->advertising.localName);
    note(m_eventNumber, what);
    const LinkState before = m_bt->state();
    const QList<QueuedFile> queueBefore = m_bt->queue();
    // The answer reports a failure whose message check() watches for, so any file failing on it is
    // a foreign-report violation. Settling and comparing afterwards checks that state and statuses
    // stayed put.
    stray->puck->notify(ZUVE_CTRL_UUID, QByteArrayLiteral(R"({"resp":"err","ok":false,"msg":"stray ack"})"));
    m_clock->settle();
    checkForeignReportChangedNothing(before, queueBefore, what);
    return true;
}

bool SoakSession::unsolicitedAck(const StepDraw& draw)
{
    const std::optional<ZuveDevice> current = linkDevice();
    sim::SimDevice* device = current ? simDevice(current->peripheral) : nullptr;
    // This is done only on a connected link's own puck.
    if (!device || !device->connected)
        return false;
    // Two well-formed answers, and one that is not an answer at all.
    static const std::array<QByteArray, 3> acks{QByteArrayLiteral(R"({"resp":"ok","ok":true})"),
                                                 QByteArrayLiteral(R"({"resp":"err","ok":false,"msg":"unsolicited"})"),
                                                 QByteArrayLiteral("noise")};
    const QByteArray& ack = acks[StepDraw::pick(draw.first, int(acks.size()))];
    // Only the two JSON answers can pass for a reply to a later request, so only they mark answers
    // out of step. The flag never clears, and it turns off the done-not-accepted check for the
    // rest of the session.
    m_answersOutOfStep = m_answersOutOfStep || ack.startsWith('{');
    note(m_eventNumber, QStringLiteral("%1 sends an unasked acknowledgement %2").arg(*device->advertising.localName, QString::fromLatin1(ack)));
    device->puck->notify(ZUVE_CTRL_UUID, ack);
    return true;
}

bool SoakSession::ackFault(const StepDraw& draw)
{
    // Changes how one puck answers, usually the link's own (see targetPuck).
    sim::SimDevice* device = targetPuck(draw);
    sim::PuckFaults& faults = device->puck->faults;
    // Scales the delays of cases 0 and 1 within their ranges.
    const double spread = StepDraw::fraction(draw.second >> 16);
    QString what;
    switch (StepDraw::pick(draw.first, 8)) {
    case 0:
        // With spread from 0 to 1, this gives a delay from 4.2 to 8.8 s.
        faults.ackDelay = 4.2 + 4.6 * spread;
        // Past BEGIN's wait: the answer comes once nobody asks, and answers what is asked next.
        m_answersOutOfStep = m_answersOutOfStep || faults.ackDelay >= BluetoothManager::BEGIN_ACK_TIMEOUT;
        what = QStringLiteral("answers late, after %1 s").arg(faults.ackDelay, 0, 'f', 2);
        break;
    case 1:
        // With spread from 0 to 1, this gives 0.02 to 3.52 s, which stays below case 0's range.
        faults.ackDelay = 0.02 + 3.5 * spread;
        what = QStringLiteral("answers slowly, after %1 s").arg(faults.ackDelay, 0, 'f', 2);
        break;
    case 2:
        // Counts up with each such draw.
        ++faults.acksToDrop;
        what = QStringLiteral("loses its next answer");
        break;
    case 3:
        // Cases 3 to 6 toggle, so a second draw of the same case undoes the first.
        faults.duplicateAcks = !faults.duplicateAcks;
        m_answersOutOfStep = m_answersOutOfStep || faults.duplicateAcks;
        what = QStringLiteral("sends every answer twice: ") + yesNo(faults.duplicateAcks);
        break;
    case 4:
        faults.rejectBegin = faults.rejectBegin ? std::nullopt : std::optional(QStringLiteral("storage full"));
        what = QStringLiteral("rejects BEGIN: ") + yesNo(faults.rejectBegin.has_value());
        break;
    case 5:
        faults.rejectEnd = faults.rejectEnd ? std::nullopt : std::optional(QStringLiteral("checksum store busy"));
        what = QStringLiteral("rejects END: ") + yesNo(faults.rejectEnd.has_value());
        break;
    case 6:
        faults.ackReplacement = faults.ackReplacement ? std::nullopt : std::optional(QByteArrayLiteral("\x01garbage"));
        what = QStringLiteral("answers with garbage: ") + yesNo(faults.ackReplacement.has_value());
        break;
    default:
        // Only case 7 resets: it restores the default delay from a fresh PuckFaults and clears
        // every other answer fault set in this switch.
        faults.ackDelay = sim::PuckFaults{}.ackDelay;
        faults.acksToDrop = 0;
        faults.duplicateAcks = false;
        faults.rejectBegin.reset();
        faults.rejectEnd.reset();
        faults.ackReplacement.reset();
        what = QStringLiteral("answers well again");
        break;
    }
    note(m_eventNumber, *device->advertising.localName + QLatin1Char(' ') + what);
    return true;
}

bool SoakSession::writeFault(const StepDraw& draw)
{
    sim::SimDevice* device = targetPuck(draw);
    sim::SimPuck& puck = *device->puck;
    sim::PuckFaults& faults = puck.faults;
    // A count of 0 to 11 chunks, added to the puck's data writes so far.
    const int after = StepDraw::pick(draw.second >> 16, 12);
    QString what;
    switch (StepDraw::pick(draw.first, 7)) {
    case 0:
        faults.writeError = QStringLiteral("Write not permitted");
        // This is an absolute write count: with 10 data writes done and after = 2, the threshold
        // becomes 12.
        faults.writeErrorAfterChunks = puck.dataWrites() + after;
        what = QStringLiteral("fails data writes after %1 more chunks").arg(after);
        break;
    case 1:
        faults.writeError.reset();
        what = QStringLiteral("takes data writes again");
        break;
    case 2:
        faults.neverReportWrites = !faults.neverReportWrites;
        // Sticky: once any puck has swallowed write reports, the session keeps the flag even after
        // the fault is toggled off.
        m_writesSwallowed = m_writesSwallowed || faults.neverReportWrites;
        what = QStringLiteral("never reports data writes: ") + yesNo(faults.neverReportWrites);
        break;
    case 3:
    case 4:
        // This is at least one chunk ahead: with 10 writes done and after = 2, the link drops at
        // 13.
        faults.dropLinkAfterChunks = puck.dataWrites() + 1 + after;
        // Repeats the switch's own draw, so this is true exactly in case 4 and false in case 3.
        faults.dropRightBehindWriteReport = StepDraw::pick(draw.first, 7) == 4;
        what = QStringLiteral("drops the link after %1 more chunks%2")
                   .arg(1 + after)
                   .arg(faults.dropRightBehindWriteReport ? QStringLiteral(", right behind that chunk's write report") : QString());
        break;
    case 5:
        faults.corruptData = !faults.corruptData;
        what = QStringLiteral("damages what it receives: ") + yesNo(faults.corruptData);
        break;
    default:
        // Clears every write fault set in this switch, including a pending drop.
        faults.writeError.reset();
        faults.neverReportWrites = false;
        faults.dropLinkAfterChunks.reset();
        faults.dropRightBehindWriteReport = false;
        faults.corruptData = false;
        what = QStringLiteral("takes data well again");
        break;
    }
    note(m_eventNumber, *device->advertising.localName + QLatin1Char(' ') + what);
    return true;
}

bool SoakSession::connectionFault(const StepDraw& draw)
{
    // Any session puck, linked or not, is drawn here from draw.second; targetPuck's preference for
    // the link's puck does not apply.
    sim::SimDevice* device = m_pucks[StepDraw::pick(draw.second, int(m_pucks.size()))];
    sim::PuckFaults& faults = device->puck->faults;
    QString what;
    switch (StepDraw::pick(draw.first, 7)) {
    case 0:
        faults.ignoreConnection = !faults.ignoreConnection;
        what = QStringLiteral("ignores connection attempts: ") + yesNo(faults.ignoreConnection);
        break;
    case 1:
        faults.refuseConnection = faults.refuseConnection ? std::nullopt : std::optional(QStringLiteral("Connection refused"));
        what = QStringLiteral("refuses connections: ") + yesNo(faults.refuseConnection.has_value());
        break;
    case 2:
        faults.hideService = !faults.hideService;
        what = QStringLiteral("hides its service: ") + yesNo(faults.hideService);
        break;
    case 3:
        faults.serviceDiscoveryError = faults.serviceDiscoveryError ? std::nullopt : std::optional(QStringLiteral("Service discovery failed"));
        what = QStringLiteral("fails service discovery: ") + yesNo(faults.serviceDiscoveryError.has_value());
        break;
    case 4: {
        const int which = StepDraw::pick(draw.second >> 16, 3);
        // Replaces the list rather than adding to it: control only, data only, or none missing,
        // which undoes an earlier pick.
        faults.missingCharacteristics = which == 0 ? QList<QUuid>{ZUVE_CTRL_UUID} : which == 1 ? QList<QUuid>{ZUVE_DATA_UUID} : QList<QUuid>{};
        what = which == 0 ? QStringLiteral("lacks its control characteristic")
               : which == 1 ? QStringLiteral("lacks its data characteristic")
                            : QStringLiteral("lists every characteristic");
        break;
    }
    case 5:
        faults.ctrlWithoutNotify = !faults.ctrlWithoutNotify;
        what = QStringLiteral("control characteristic without notify: ") + yesNo(faults.ctrlWithoutNotify);
        break;
    default:
        faults.ignoreConnection = false;
        faults.refuseConnection.reset();
        faults.hideService = false;
        faults.serviceDiscoveryError.reset();
        faults.missingCharacteristics.clear();
        faults.ctrlWithoutNotify = false;
        what = QStringLiteral("connects well again");
        break;
    }
    note(m_eventNumber, *device->advertising.localName + QLatin1Char(' ') + what + QStringLiteral(" (from its next connection)"));
    return true;
}

bool SoakSession::fileOnDisk(const StepDraw& draw)
{
    QList<QUrl> existing;
    // Only files still on disk are candidates; a deleted file stays in made() but is skipped here.
    for (const QUrl& url : m_files->made())
        if (m_files->exists(url))
            existing.append(url);
    if (existing.isEmpty())
        return false;
    const QUrl url = existing[StepDraw::pick(draw.second, int(existing.size()))];
    // Seeded from the same draw.second that picked the file.
    SoakRandom random(draw.second);
    // The queued copy used by checkReceivedFiles is not touched here, so accepted files are still
    // compared with what they held when queued.
    switch (StepDraw::pick(draw.first, 3)) {
    case 0:
        note(m_eventNumber, url.fileName() + QStringLiteral(" is deleted from disk"));
        m_files->remove(url);
        break;
    case 1: {
        // Keeps the same length and writes new bytes from the generator.
        const qsizetype size = m_files->contents(url).size();
        note(m_eventNumber, url.fileName() + QStringLiteral(" changes on disk, same size"));
        m_files->rewrite(url, random.bytes(size));
        break;
    }
    default: {
        // Gives 0 to 1199 bytes; 0 empties the file.
        const qsizetype size = StepDraw::pick(random.next(), 1200);
        note(m_eventNumber, url.fileName() + QStringLiteral(" changes on disk, now %1 B").arg(size));
        m_files->rewrite(url, random.bytes(size));
        break;
    }
    }
    return true;
}

bool SoakSession::queueChange(const StepDraw& draw)
{
    // A local list, so file stays valid while removeFromQueue changes the manager's own queue.
    const QList<QueuedFile> queue = m_bt->queue();
    if (queue.isEmpty())
        return false;
    const QueuedFile& file = queue[StepDraw::pick(draw.second, int(queue.size()))];
    // The position in the note is the same pick that chose the file, plus one.
    note(m_eventNumber, QStringLiteral("remove %1 (queued #%2) from the queue").arg(file.name).arg(StepDraw::pick(draw.second, int(queue.size())) + 1));
    m_bt->removeFromQueue(file.id);
    return true;
}

bool SoakSession::adapter(const StepDraw& draw)
{
    // From any state other than powered on, the step powers the adapter on. From powered on, one
    // draw in four resets it and the rest switch it off.
    if (m_world->adapterState() != AdapterState::PoweredOn) {
        note(m_eventNumber, QStringLiteral("the adapter is on again"));
        m_world->setAdapterState(AdapterState::PoweredOn);
        return true;
    }
    const bool resetting = draw.first % 4 == 0;
    note(m_eventNumber, resetting ? QStringLiteral("the adapter resets") : QStringLiteral("the adapter is switched off"));
    m_world->setAdapterState(resetting ? AdapterState::Resetting : AdapterState::PoweredOff);
    return true;
}

} // namespace zd::soak
