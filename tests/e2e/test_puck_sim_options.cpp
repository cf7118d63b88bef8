// zuve-puck-sim's command line: which buses it refuses, and how options become devices and the
// pucks' faults.
#include "BusSafety.h"
#include "SimConfig.h"

#include "link/GattIds.h"

#include <QtTest>

using namespace zd;
using namespace zd::pucksim;

namespace {

// The parts of a configuration the options set, as one line.
QString summary(const SimConfig& config)
{
    QStringList parts;
    for (const NearbyDevice& device : config.devices)
        parts << QStringLiteral("%1 %2 '%3' services=%4 jitter=%5")
                     .arg(device.isPuck ? QStringLiteral("puck") : QStringLiteral("device"))
                     .arg(device.advertising.rssi)
                     .arg(device.advertising.localName.value_or(QStringLiteral("(none)")))
                     .arg(device.advertising.serviceUuids.size())
                     .arg(device.advertising.rssiJitter)
                 + (device.advertising.solicitedServiceUuids.isEmpty()
                        ? QString()
                        : QStringLiteral(" solicited=%1").arg(device.advertising.solicitedServiceUuids.size()));
    const sim::PuckFaults& f = config.faults;
    if (f.rejectBegin)
        parts << QStringLiteral("rejectBegin=") + *f.rejectBegin;
    // Only the last four characters of each identifier's text are kept: the full identifier
    // E7810A71-73AE-499D-8C15-FAA9AEF0C3F8 shows as "missing=C3F8", and the name "ctrl" shows as
    // "missing=C3F3", as the "faults" row expects.
    for (const QUuid& uuid : f.missingCharacteristics)
        parts << QStringLiteral("missing=") + uuidText(uuid).right(4);
    // The rejection reason and the chunk count are optionals and show whenever they are set, while
    // the skew and drop count are plain numbers that show only when nonzero, so a zero skew leaves
    // no trace.
    if (f.dropLinkAfterChunks)
        parts << QStringLiteral("dropAfter=%1").arg(*f.dropLinkAfterChunks);
    if (f.backupSizeSkew)
        parts << QStringLiteral("skew=%1").arg(f.backupSizeSkew);
    if (f.acksToDrop)
        parts << QStringLiteral("dropAcks=%1").arg(f.acksToDrop);
    // The delay is compared with a default-constructed PuckFaults, so it shows only when an option
    // moved it away from the default.
    if (f.ackDelay != sim::PuckFaults().ackDelay)
        parts << QStringLiteral("ackDelay=%1").arg(f.ackDelay);
    if (config.voice.replyAudio)
        parts << QStringLiteral("replyAudio");
    if (config.poweredOff)
        parts << QStringLiteral("poweredOff");
    return parts.join(QStringLiteral("; "));
}

} // namespace

class PuckSimOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // The refused cases are an empty address, the system bus in any spelling, a bare path with no
    // transport, and "systemd:". The spellings cover the older /var/run path, "." and ".."
    // components, percent escapes, and the bus as any entry of a ";"-separated list. Private unix,
    // abstract and tcp addresses pass.
    void refusedBuses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        QTest::newRow("none at all") << "" << true;
        QTest::newRow("the system bus") << "unix:path=/run/dbus/system_bus_socket" << true;
        QTest::newRow("its older spelling") << "unix:path=/var/run/dbus/system_bus_socket" << true;
        QTest::newRow("the system bus in a roundabout way") << "unix:path=/run/dbus/../dbus/./system_bus_socket" << true;
        QTest::newRow("the system bus, escaped") << "unix:path=%2frun%2fdbus%2fsystem_bus_socket" << true;
        QTest::newRow("second of two entries") << "unix:path=/tmp/dbus-a;unix:path=/run/dbus/system_bus_socket" << true;
        QTest::newRow("a bare socket path") << "/tmp/dbus-a" << true;
        QTest::newRow("left to systemd") << "systemd:" << true;
        QTest::newRow("private socket") << "unix:path=/tmp/dbus-mijFsBjcxn,guid=52a9630c98529db05e013e236b1dc280" << false;
        QTest::newRow("private abstract socket") << "unix:abstract=/tmp/dbus-x,guid=1" << false;
        QTest::newRow("private tcp") << "tcp:host=127.0.0.1,port=4711" << false;
    }
    void refusedBuses()
    {
        QFETCH(QString, address);
        // Only whether refusalFor gives a value is checked, not what it says.
        QTEST(refusalFor(address).has_value(), "refused");
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("summary");
        // These expectations imply the defaults: a jitter of 3, one advertised service on a puck,
        // and none on a plain device.
        QTest::newRow("named puck") << QStringList{"--puck=-45:Zuve Puck A"} << "puck -45 'Zuve Puck A' services=1 jitter=3";
        QTest::newRow("nameless puck, steady") << QStringList{"--puck=-60", "--rssi-jitter=0"} << "puck -60 '(none)' services=1 jitter=0";
        // A soliciting puck lists its service among the solicited ones instead of the advertised
        // ones, hence services=0 with solicited=1.
        QTest::newRow("puck soliciting its service") << QStringList{"--soliciting-puck=-55", "--rssi-jitter=0"}
                                                     << "puck -55 '(none)' services=0 jitter=0 solicited=1";
        // Only the first colon splits the signal from the name, so later colons stay in the name.
        QTest::newRow("name with a colon") << QStringList{"--device=-50:Hall: speaker"} << "device -50 'Hall: speaker' services=0 jitter=3";
        QTest::newRow("several, in order") << QStringList{"--device=-50", "--puck=-70:B", "--puck=-40:C"}
                                           << "device -50 '(none)' services=0 jitter=3; puck -70 'B' services=1 jitter=3; "
                                              "puck -40 'C' services=1 jitter=3";
        QTest::newRow("faults") << QStringList{"--reject-begin=disk full", "--missing-characteristic=ctrl",
                                               "--missing-characteristic=E7810A71-73AE-499D-8C15-FAA9AEF0C3F8",
                                               "--drop-link-after-chunks=3", "--backup-size-skew=-100", "--drop-acks=2",
                                               "--ack-delay=0.5"}
                                << "rejectBegin=disk full; missing=C3F3; missing=C3F8; dropAfter=3; skew=-100; dropAcks=2; ackDelay=0.5";
        QTest::newRow("adapter and voice") << QStringList{"--powered-off", "--reply-audio"} << "replyAudio; poweredOff";
        QTest::newRow("signal out of range") << QStringList{"--puck=-128"} << "error";
        QTest::newRow("signal not a number") << QStringList{"--puck=strong:Zuve Puck"} << "error";
        QTest::newRow("unknown characteristic") << QStringList{"--missing-characteristic=lid"} << "error";
        QTest::newRow("negative count") << QStringList{"--drop-acks=-1"} << "error";
        QTest::newRow("negative time") << QStringList{"--ack-delay=-0.5"} << "error";
        QTest::newRow("unknown option") << QStringList{"--explode"} << "error";
        // A positional argument is an error, not a device kind.
        QTest::newRow("stray argument") << QStringList{"puck"} << "error";
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        // The first entry is taken as the program name, as in argv, so the options tested start at
        // the second.
        const auto parsed = parseSimConfig(QStringList{QStringLiteral("zuve-puck-sim")} + arguments);
        // parseSimConfig returns a variant; get_if gives null for anything that is not a
        // SimConfig, and every such result collapses to "error", so the rows cannot tell one
        // failure from another.
        const SimConfig* config = std::get_if<SimConfig>(&parsed);
        QTEST(config ? summary(*config) : QStringLiteral("error"), "summary");
    }

    void busFromTheEnvironmentOrTheOption()
    {
        // The variable stays set for the rest of the process, so it is still present in the --bus
        // case below. That case shows the option wins over the environment.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/dbus-from-env");
        const auto fromEnvironment = parseSimConfig({QStringLiteral("zuve-puck-sim")});
        QCOMPARE(std::get<SimConfig>(fromEnvironment).busAddress, QStringLiteral("unix:path=/tmp/dbus-from-env"));
        const auto fromOption = parseSimConfig({QStringLiteral("zuve-puck-sim"), QStringLiteral("--bus=unix:path=/tmp/dbus-given")});
        QCOMPARE(std::get<SimConfig>(fromOption).busAddress, QStringLiteral("unix:path=/tmp/dbus-given"));
    }
};

// Runs under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(PuckSimOptionsTest)
#include "test_puck_sim_options.moc"
