#pragma once

#include "ChildProcess.h"

#include "link/Central.h"

#include <QString>
#include <QStringList>

// What the end-to-end tests run the real BlueZ central against: a private dbus-daemon standing in
// for the system bus, and zuve-puck-sim owning org.bluez on it.
class BluezRig {
public:
    // Starts the private bus and makes it this process's system bus. Must come before anything
    // uses QDBusConnection::systemBus(); checks that the system bus really is the private one.
    bool startBus(QString* why);
    const QString& busAddress() const { return m_address; }

    // Starts the stand-in BlueZ with these options and waits until it serves.
    bool startSim(const QStringList& arguments);
    void stopSim() { m_sim.stop(); }
    bool simRunning() const { return m_sim.running(); }
    // The stand-in's own log so far, one "[sim] " line per thing it did.
    QStringList simLog();

    // Through BlueZ's own API, as a desktop's Bluetooth settings would.
    bool setPowered(bool powered);
    bool removeDevice(int index);
    // Through the stand-in's own controls: the adapter leaves, or comes back, as a dongle does.
    bool plugAdapter(bool plugged);

    // The stand-in's `index`-th device (from 1, in command-line order).
    static QString devicePath(int index);
    static zd::PeripheralId peripheralId(int index);

private:
    ChildProcess m_daemon;
    ChildProcess m_sim;
    QString m_address;
};
