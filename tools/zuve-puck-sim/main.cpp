// zuve-puck-sim: simulated Zuve Pucks behind a stand-in BlueZ on a private D-Bus bus, so that the
// application's real BlueZ central can be run and tested without a radio.
#include "BusObjectTree.h"
#include "BusSafety.h"
#include "SimConfig.h"
#include "SimLog.h"
#include "StandInAdapter.h"

#include "core/Clock.h"
#include "link/bluez/BluezDBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <variant>

using namespace zd;
using namespace zd::pucksim;

namespace {
int refuse(const QString& why)
{
    std::fprintf(stderr, "zuve-puck-sim: %s\n", qPrintable(why));
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));
    const auto parsed = parseSimConfig(app.arguments());
    if (const QString* text = std::get_if<QString>(&parsed)) {
        const QStringList answered{QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--version"), QStringLiteral("-v")};
        if (std::any_of(answered.begin(), answered.end(), [&app](const QString& option) { return app.arguments().contains(option); })) {
            std::fputs(qPrintable(*text), stdout);
            return 0;
        }
        return refuse(*text);
    }
    const SimConfig config = std::get<SimConfig>(parsed);
    if (const std::optional<QString> refusal = refusalFor(config.busAddress))
        return refuse(*refusal);

    QDBusConnection bus = QDBusConnection::connectToBus(config.busAddress, QStringLiteral("zuve-puck-sim"));
    if (!bus.isConnected())
        return refuse(QStringLiteral("cannot connect to ") + config.busAddress + QStringLiteral(": ") + bus.lastError().message());
    bluez::registerDBusTypes();

    SystemClock clock;
    BusObjectTree tree(bus);
    StandInAdapter adapter(tree, config, clock);
    adapter.publish();
    tree.addObject(StandInAdapter::CONTROL_PATH, {{StandInAdapter::CONTROL_INTERFACE, {}}});
    // The objects are in place before the name appears, so a client that sees the name finds them.
    if (!tree.attach())
        return refuse(QStringLiteral("cannot serve objects on the bus"));
    if (!bus.registerService(bluez::SERVICE))
        return refuse(QStringLiteral("org.bluez is already owned on this bus: ") + bus.lastError().message());

    // Without its bus the stand-in has nobody to serve.
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected())
            QCoreApplication::exit(0);
    });
    busCheck.start(500);

    simLog(QStringLiteral("ready, serving %1 device(s)").arg(config.devices.size()));
    return app.exec();
}
