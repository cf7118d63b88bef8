#pragma once

#include "link/Central.h"

#include <QHash>
#include <QObject>

namespace zd::sim {

class SimWorld;
struct SimDevice;

// An in-process Central over a SimWorld. Like a real stack it never calls its delegate from
// inside a call made to it: every report arrives in a later main-thread step.
class SimCentral final : public QObject, public Central {
    Q_OBJECT
public:
    explicit SimCentral(SimWorld& world);
    ~SimCentral() override;

    void setDelegate(CentralDelegate* delegate) override;
    AdapterState state() const override;
    BluetoothAvailability availability() const override;
    void scanForPeripherals() override;
    void stopScan() override;
    bool isScanning() const override { return m_scanning; }
    void connectPeripheral(const PeripheralId& peripheral) override;
    void cancelPeripheralConnection(const PeripheralId& peripheral) override;
    std::optional<QString> peripheralName(const PeripheralId& peripheral) const override;
    void discoverServices(const PeripheralId& peripheral, const QList<QUuid>& services) override;
    void discoverCharacteristics(const PeripheralId& peripheral, const GattService& service,
                                 const QList<QUuid>& characteristics) override;
    void setNotifyValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic, bool enabled) override;
    void writeValue(const PeripheralId& peripheral, const GattCharacteristic& characteristic,
                    const QByteArray& value) override;

    // What the world reports through this central.
    void reportState();
    void reportAdvertisement(const Advertisement& advertisement);
    void reportDisconnected(const PeripheralId& peripheral, std::optional<QString> reason);
    void reportLost(const PeripheralId& peripheral);
    // Carries a puck's notifications to the delegate.
    void wirePuck(SimDevice& device);

    // Every write the link made, in order, for tests.
    struct Write {
        PeripheralId peripheral;
        QUuid characteristic;
        QByteArray value;
    };
    const QList<Write>& writes() const { return m_writes; }
    bool recordWrites = true; // off where gigabytes are streamed

private:
    template <typename Report>
    void deliver(double delay, Report report);
    // Delivers an answer about the link that is up now, unless that link has ended meanwhile: a
    // stack abandons the procedures of a link that is gone.
    template <typename Report>
    void deliverOnLink(const PeripheralId& peripheral, double delay, Report report);

    SimWorld& m_world;
    CentralDelegate* m_delegate = nullptr;
    // Links a puck ends right behind the report of the write that ended them, with the reason.
    QHash<PeripheralId, QString> m_dropsBehindWriteReport;
    bool m_scanning = false;
    QList<Write> m_writes;
};

} // namespace zd::sim
