#pragma once

#include "puck/PuckFaults.h"
#include "puck/SimWorld.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace zd::pucksim {

// One device within range of the stand-in adapter.
struct NearbyDevice {
    sim::SimDeviceSpec spec;
    bool isPuck = false;
};

// Everything zuve-puck-sim is told on its command line.
struct SimConfig {
    QString busAddress;
    QList<NearbyDevice> devices;
    sim::PuckFaults faults; // every puck in range shows the same faults
    bool poweredOff = false;
    double advertisingInterval = 0.25; // seconds between two advertisements of one device
    double latency = 0.005;            // seconds the radio takes to answer a request
    // The puck ends the link on its own after taking this many writes (a drop in mid-upload).
    std::optional<int> dropLinkAfterWrites;
};

// Reads the command line (arguments()[0] is the program). Gives the configuration, or the text of
// what is wrong with the arguments.
std::variant<SimConfig, QString> parseSimConfig(const QStringList& arguments);

} // namespace zd::pucksim
