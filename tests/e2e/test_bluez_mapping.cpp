// How BlueZ's objects become the link's records, and the order the central reports in: the
// pieces of the BlueZ central that need no bus.
#include "link/bluez/BluezRecords.h"
#include "link/bluez/OrderedReports.h"

#include "link/GattIds.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QtTest>

using namespace zd;
using namespace zd::bluez;

namespace {

// Records which reports were delivered; a report here is a number.
class NumberedDelegate final : public CentralDelegate {
public:
    // Each advertisement's rssi is appended, so this list holds the report numbers in the order
    // the delegate received them. Every other callback does nothing, so only advertisementSeen can
    // be observed.
    QList<int> delivered;
    void centralStateChanged() override {}
    void advertisementSeen(const Advertisement& a) override { delivered << a.rssi; }
    void peripheralConnected(const PeripheralId&) override {}
    void peripheralFailedToConnect(const PeripheralId&, const std::optional<QString>&) override {}
    void peripheralDisconnected(const PeripheralId&, const std::optional<QString>&) override {}
    void servicesDiscovered(const PeripheralId&, const QList<GattService>&, const std::optional<QString>&) override {}
    void characteristicsDiscovered(const PeripheralId&, const GattService&, const QList<GattCharacteristic>&,
                                   const std::optional<QString>&) override {}
    void valueUpdated(const PeripheralId&, const GattCharacteristic&, const std::optional<QByteArray>&) override {}
    void writeCompleted(const PeripheralId&, const GattCharacteristic&, const std::optional<QString>&) override {}
    void readyToSendWithoutResponse(const PeripheralId&) override {}
    void peripheralLost(const PeripheralId&) override {}
};

// Builds a report that calls advertisementSeen on whatever delegate it is run on, carrying n in
// rssi, the last of the seven initialisers. For example, numbered(3) makes a NumberedDelegate
// append 3.
OrderedReports::Report numbered(int n)
{
    return [n](CentralDelegate& d) { d.advertisementSeen(Advertisement{{}, {}, {}, {}, {}, {}, n}); };
}

} // namespace

// Each private slot is a Qt Test function. A slot with a _data companion runs once per newRow, and
// QFETCH and QTEST read that row's columns by name.
class BluezMappingTest : public QObject {
    Q_OBJECT
private slots:
    // Rows pair BlueZ flag strings with the CharacteristicProperty mask expected from them: one
    // row per flag that owns a bit, a combined row, and rows whose other flags must add nothing.
    void propertyBits_data()
    {
        using namespace CharacteristicProperty;
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<quint32>("bits");
        QTest::newRow("none") << QStringList{} << quint32(0);
        QTest::newRow("broadcast") << QStringList{"broadcast"} << Broadcast;
        QTest::newRow("read") << QStringList{"read"} << Read;
        QTest::newRow("write without response") << QStringList{"write-without-response"} << WriteWithoutResponse;
        QTest::newRow("write") << QStringList{"write"} << Write;
        QTest::newRow("notify") << QStringList{"notify"} << Notify;
        QTest::newRow("indicate") << QStringList{"indicate"} << Indicate;
        QTest::newRow("signed writes") << QStringList{"authenticated-signed-writes"} << AuthenticatedSignedWrites;
        QTest::newRow("extended properties") << QStringList{"extended-properties"} << ExtendedProperties;
        QTest::newRow("the puck's control channel") << QStringList{"write", "notify"} << (Write | Notify);
        // Extended and security flags have no bit of their own in the declaration.
        QTest::newRow("only extended and security flags")
            << QStringList{"reliable-write", "writable-auxiliaries", "encrypt-read", "encrypt-authenticated-write", "authorize"}
            << quint32(0);
        // "encrypt-write" and "x-notify" add no bits here, so only read and indicate survive and
        // the mask is Read | Indicate. The order of flags in the list does not matter.
        QTest::newRow("mixed") << QStringList{"encrypt-write", "read", "x-notify", "indicate"} << (Read | Indicate);
    }
    // The fetched flag list is converted, and QTEST compares the result with this row's "bits"
    // column.
    void propertyBits()
    {
        QFETCH(QStringList, flags);
        QTEST(propertyBitsFromFlags(flags), "bits");
    }

    // This is a round trip over all 256 masks. Each 8-bit value must map to flags and back
    // unchanged, so each of the low eight bits needs a flag string that converts both ways.
    void flagsAndBitsAgreeForEveryDeclaration()
    {
        // bits is a quint32, so the loop stops after 0xff. An 8-bit counter would wrap to 0 and
        // never exit.
        for (quint32 bits = 0; bits <= 0xff; ++bits)
            QCOMPARE(propertyBitsFromFlags(flagsFromPropertyBits(bits)), bits);
    }

    // Each row gives two adapter/device address pairs and whether their ids must be equal. Letter
    // case is ignored, but swapping the adapter and device roles gives a different id.
    void peripheralIdentifiers_data()
    {
        QTest::addColumn<QString>("adapterA");
        QTest::addColumn<QString>("deviceA");
        QTest::addColumn<QString>("adapterB");
        QTest::addColumn<QString>("deviceB");
        QTest::addColumn<bool>("same");
        QTest::newRow("same addresses") << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:01" << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:01" << true;
        QTest::newRow("letter case") << "00:1a:7d:da:71:13" << "c0:ff:ee:00:00:01" << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:01" << true;
        QTest::newRow("another device") << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:01" << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:02" << false;
        QTest::newRow("another adapter") << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:01" << "00:1A:7D:DA:71:14" << "C0:FF:EE:00:00:01" << false;
        QTest::newRow("addresses swapped") << "C0:FF:EE:00:00:01" << "00:1A:7D:DA:71:13" << "00:1A:7D:DA:71:13" << "C0:FF:EE:00:00:01" << false;
    }
    void peripheralIdentifiers()
    {
        QFETCH(QString, adapterA);
        QFETCH(QString, deviceA);
        QFETCH(QString, adapterB);
        QFETCH(QString, deviceB);
        // The id is derived from the two addresses alone, so the same pair always gives the same
        // id.
        const PeripheralId a = peripheralIdFor(adapterA, deviceA);
        QCOMPARE(a.version(), QUuid::Sha1); // name-based, version 5
        // The equality result is compared with the row's "same" flag, so rows expecting different
        // ids are checked too.
        QTEST(a == peripheralIdFor(adapterB, deviceB), "same");
    }

    // Each row is a device property map as BlueZ reports it. heard=false means advertisementFrom
    // must return no value at all.
    void advertisements_data()
    {
        QTest::addColumn<QVariantMap>("device");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QList<QUuid>>("services");
        QTest::addColumn<int>("rssi");
        const QString puckService = QStringLiteral("e7810a71-73ae-499d-8c15-faa9aef0c3f2");
        // With no RSSI the device counts as not heard now, even though it has a name and the
        // service UUID. The remaining columns of this row are never read.
        QTest::newRow("not heard now") << QVariantMap{{"Name", "Zuve Puck"}, {"UUIDs", QStringList{puckService}}} << false
                                       << std::optional<QString>() << QList<QUuid>{} << 0;
        // RSSI arrives as a qint16 inside the variant. With nothing else present there is no name
        // and there are no services.
        QTest::newRow("signal only") << QVariantMap{{"RSSI", QVariant::fromValue<qint16>(-70)}} << true
                                     << std::optional<QString>() << QList<QUuid>{} << -70;
        // The UUID string in the map must come out equal to the service UUID constant, and the
        // Name string becomes both names.
        QTest::newRow("named puck") << QVariantMap{{"Name", "Zuve Puck"}, {"UUIDs", QStringList{puckService}}, {"RSSI", QVariant::fromValue<qint16>(-41)}}
                                    << true << std::optional<QString>(QStringLiteral("Zuve Puck")) << QList<QUuid>{ZUVE_SERVICE_UUID} << -41;
        // BlueZ fills Alias with the address when there is no name: that is no advertised name.
        QTest::newRow("alias is not a name") << QVariantMap{{"Alias", "C0-FF-EE-00-00-01"}, {"RSSI", QVariant::fromValue<qint16>(-50)}}
                                             << true << std::optional<QString>() << QList<QUuid>{} << -50;
        // A Name that is present but empty gives an engaged optional holding an empty string,
        // which is not the same as having no name.
        QTest::newRow("empty name kept") << QVariantMap{{"Name", ""}, {"RSSI", QVariant::fromValue<qint16>(-50)}} << true
                                         << std::optional<QString>(QString()) << QList<QUuid>{} << -50;
        // An entry that cannot be parsed is skipped while the valid UUID after it is kept, so a
        // single bad entry does not discard the list.
        QTest::newRow("unreadable identifier dropped")
            << QVariantMap{{"UUIDs", QStringList{"not-a-uuid", puckService}}, {"RSSI", QVariant::fromValue<qint16>(-50)}} << true
            << std::optional<QString>() << QList<QUuid>{ZUVE_SERVICE_UUID} << -50;
    }
    void advertisements()
    {
        QFETCH(QVariantMap, device);
        QFETCH(bool, heard);
        // A fresh random id shows that the advertisement carries whatever peripheral id it was
        // given.
        const PeripheralId id = QUuid::createUuid();
        const std::optional<Advertisement> advertisement = advertisementFrom(id, device);
        QCOMPARE(advertisement.has_value(), heard);
        // Rows not heard stop here, once the empty result has been checked.
        if (!advertisement)
            return;
        QCOMPARE(advertisement->peripheral, id);
        // localName and peripheralName are both checked against the same "name" column, so every
        // row requires both to agree.
        QTEST(advertisement->localName, "name");
        QTEST(advertisement->peripheralName, "name");
        QTEST(advertisement->serviceUuids, "services");
        QTEST(advertisement->rssi, "rssi");
    }

    // Each row is a D-Bus error name, its message, and the short reason the link shows for it.
    void failureReasons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const QString noReply = QStringLiteral(
            "Did not receive a reply. Possible causes include: the remote application did not send a reply, the message "
            "bus security policy blocked the reply, the reply timeout expired, or the network connection was broken.");
        // The long text of noReply is not used: the reason comes from the error name alone.
        QTest::newRow("never answered") << "org.freedesktop.DBus.Error.NoReply" << noReply << "no reply from the puck";
        QTest::newRow("timed out") << "org.freedesktop.DBus.Error.Timeout" << "Connection timed out" << "no reply from the puck";
        QTest::newRow("GATT object gone") << "org.freedesktop.DBus.Error.UnknownObject"
                                          << "Method \"WriteValue\" with signature \"aya{sv}\" on interface "
                                             "\"org.bluez.GattCharacteristic1\" doesn't exist"
                                          << "not connected";
        QTest::newRow("not connected") << "org.bluez.Error.NotConnected" << "Not Connected" << "not connected";
        QTest::newRow("BlueZ not running") << "org.freedesktop.DBus.Error.ServiceUnknown"
                                           << "The name org.bluez was not provided by any .service files"
                                           << "Bluetooth service not running";
        QTest::newRow("bus gone") << "org.freedesktop.DBus.Error.Disconnected" << "Not connected to D-Bus server"
                                  << "Bluetooth service not reachable";
        QTest::newRow("policy") << "org.freedesktop.DBus.Error.AccessDenied"
                                << "Rejected send message, 1 matched rules; type=\"method_call\" …" << "not allowed to use Bluetooth";
        QTest::newRow("adapter off") << "org.bluez.Error.NotReady" << "Resource Not Ready" << "Bluetooth is off";
        QTest::newRow("busy") << "org.bluez.Error.InProgress" << "In Progress" << "busy, try again";
        QTest::newRow("not writable") << "org.bluez.Error.NotSupported" << "Operation is not supported" << "not supported by the puck";
        QTest::newRow("refused by the puck") << "org.bluez.Error.NotPermitted" << "Write not permitted" << "not permitted by the puck";
        QTest::newRow("too long") << "org.bluez.Error.InvalidValueLength" << "Invalid Length" << "too long for the puck";
        // BlueZ passes the ATT error, or why a connection failed, as its message: those are the words.
        QTest::newRow("the puck's words") << "org.bluez.Error.Failed" << "Insufficient Resources" << "Insufficient Resources";
        QTest::newRow("BlueZ's words") << "org.bluez.Error.Failed" << "le-connection-abort-by-remote" << "le-connection-abort-by-remote";
        // A message of several lines is cut at the first newline, so "Unlikely Error\nat handle
        // 0x0012" gives "Unlikely Error".
        QTest::newRow("first line only") << "org.bluez.Error.Failed" << "Unlikely Error\nat handle 0x0012" << "Unlikely Error";
        // An error name with no mapping falls back to the message as given.
        QTest::newRow("unknown name, words kept") << "com.example.Error.Odd" << "Something odd" << "Something odd";
        // With an empty message the reason here is "Failed", the last part of the error name.
        QTest::newRow("no words at all") << "org.bluez.Error.Failed" << "" << "Failed";
    }
    // The error is built from a message made with QDBusMessage::createError. The name check
    // confirms the name arrived unchanged before the mapping is tested.
    void failureReasons()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Checked for every row: failureDetail keeps the name and the message joined by ": ",
        // whatever failureReason reduced them to.
        const QDBusError error(QDBusMessage::createError(name, message));
        QCOMPARE(error.name(), name);
        QTEST(failureReason(error), "reason");
        // The log keeps everything D-Bus said.
        QCOMPARE(failureDetail(error), name + QStringLiteral(": ") + message);
    }

    // Trace: 1 goes straight out because nothing is pending. 3 and 5 wait behind the empty place
    // reserved for 2. Filling the fourth place releases nothing while the second is still empty.
    // Filling the second releases 2, 3, 4 and 5 in order. A second fill of the same place is
    // dropped, and 6 then goes straight out again.
    void reportsKeepTheirPlace()
    {
        NumberedDelegate delegate;
        // The sink runs each released report on the delegate, so delivery order is what delivered
        // records.
        OrderedReports reports([&delegate](const OrderedReports::Report& report) { report(delegate); });
        reports.add(numbered(1));
        QCOMPARE(delegate.delivered, QList<int>{1});
        const OrderedReports::Place second = reports.reserve();
        reports.add(numbered(3));
        const OrderedReports::Place fourth = reports.reserve();
        reports.add(numbered(5));
        QCOMPARE(delegate.delivered, QList<int>{1}); // everything waits behind the empty place
        reports.fill(fourth, numbered(4));
        QCOMPARE(delegate.delivered, QList<int>{1});
        reports.fill(second, numbered(2));
        // The extra parentheses keep the braces' commas from splitting the QCOMPARE macro's
        // arguments.
        QCOMPARE(delegate.delivered, (QList<int>{1, 2, 3, 4, 5}));
        // Value 9 never appears in delivered, which shows that a place that has already been
        // released ignores a further fill.
        reports.fill(second, numbered(9)); // a place is filled once
        reports.add(numbered(6));
        QCOMPARE(delegate.delivered, (QList<int>{1, 2, 3, 4, 5, 6}));
    }
};

// Supplies main() with a QCoreApplication instead of a GUI application, which is enough because
// nothing here needs widgets.
QTEST_GUILESS_MAIN(BluezMappingTest)
#include "test_bluez_mapping.moc"
