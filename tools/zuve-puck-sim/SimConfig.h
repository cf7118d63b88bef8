#pragma once

#include "sim/PuckFaults.h"
#include "sim/SimWorld.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace zd::pucksim {

// One device within range of the stand-in adapter.
struct NearbyDevice {
    sim::SimAdvertising advertising;
    bool isPuck = false;
};

// How every simulated puck talks back, beyond its faults.
struct PuckVoice {
    std::optional<double> telemetryInterval;
    std::optional<double> replyDelay;
    std::optional<double> frameInterval;
    bool replyAudio = false; // answer every question with a spoken clip as well
};

// Everything zuve-puck-sim is told on its command line.
struct SimConfig {
    QString busAddress;
    QList<NearbyDevice> devices;
    sim::PuckFaults faults; // every puck in range shows the same faults
    PuckVoice voice;
    bool poweredOff = false;
    double advertisingInterval = 0.25; // seconds between two advertisements of one device
    double latency = 0.005;            // seconds the radio takes to answer a request
    // The D-Bus error a refused data write is answered with (its text is the fault's message):
    // BlueZ passes ATT errors on as Failed; others let a client meet what libdbus or BlueZ say.
    QString writeErrorName = QStringLiteral("org.bluez.Error.Failed");
    // Where every file a puck accepts, and every backup it sends, is written as well, so that
    // whoever drives the stand-in can compare them byte for byte.
    QString keepReceivedDir;
};

// Reads the command line (arguments()[0] is the program). Gives the configuration, or the text to
// show instead: the help, the version (the application's name and version), or what is wrong
// with the arguments.
std::variant<SimConfig, QString> parseSimConfig(const QStringList& arguments);

} // namespace zd::pucksim
