// Feeds arbitrary notifications to the link through its value-update routing, as a misbehaving
// puck would send them. Input: a sequence of records [channel byte][length byte][value bytes];
// the channel picks one of the six characteristics (or an unknown one).
#include "core/VirtualClock.h"
#include "link/BluetoothManager.h"
#include "link/BackupSpool.h"
#include "link/GattIds.h"
#include "sim/SimCentral.h"
#include "sim/SimWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

struct Harness {
    QTemporaryDir home;
    std::unique_ptr<zd::VirtualClock> clock;
    std::unique_ptr<zd::sim::SimWorld> world;
    std::unique_ptr<zd::BluetoothManager> bt;
    zd::PeripheralId peripheral; // the connected puck: the link ignores reports from any other
    long runs = 0;

    Harness()
    {
        clock = std::make_unique<zd::VirtualClock>();
        world = std::make_unique<zd::sim::SimWorld>(*clock);
        zd::sim::SimDevice& puck = world->addPuck(QStringLiteral("Zuve Puck"), -50);
        puck.puck->telemetryInterval = 1e6; // only the fuzzer's notifications arrive
        peripheral = puck.id;
        bt = std::make_unique<zd::BluetoothManager>(world->makeCentral(), *clock);
        bt->onZuveReply = [](const QString&) {};
        bt->onZuveVoice = [](const QByteArray&) {};
        clock->advance(1);
        bt->connectSelected();
        clock->advance(1);
        if (!bt->state().is(zd::LinkState::Kind::Connected))
            std::abort();
    }
};

Harness* harness = nullptr;

const QUuid& channel(unsigned char selector)
{
    static const QUuid unknown{"00002A37-0000-1000-8000-00805F9B34FB"};
    static const QUuid channels[] = {zd::ZUVE_AUDIO_UUID, zd::ZUVE_BACKUP_UUID, zd::ZUVE_CHAT_UUID,
                                     zd::ZUVE_TELE_UUID,  zd::ZUVE_CTRL_UUID,   zd::ZUVE_DATA_UUID, unknown};
    return channels[selector % std::size(channels)];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // Standard output carries the link's log; a fuzzer run would drown in it.
    std::freopen("/dev/null", "w", stdout);
    harness = new Harness;
    qputenv("HOME", harness->home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (harness->home.path() + QStringLiteral("/.config")).toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 2 <= size;) {
        const QUuid& characteristic = channel(data[at]);
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const QByteArray value(reinterpret_cast<const char*>(data + at + 2), qsizetype(length));
        // An odd channel byte above the table stands for a notification without a value.
        const bool withoutValue = data[at] >= 0xF0;
        harness->bt->valueUpdated(harness->peripheral, {characteristic, zd::CharacteristicProperty::Notify, {}},
                                  withoutValue ? std::nullopt : std::optional<QByteArray>(value));
        at += 2 + length;
    }
    harness->clock->settle();
    // Saved backups would pile up over millions of runs.
    if (++harness->runs % 512 == 0)
        QDir(zd::backupFolderPath()).removeRecursively();
    return 0;
}
