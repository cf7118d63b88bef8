#include "SimConfig.h"

#include "link/GattIds.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>

#include <variant>

namespace zd::pucksim {

namespace {

// "RSSI[:NAME]": a signal strength in dBm, and the name the device advertises, if any.
std::optional<sim::SimDeviceSpec> deviceSpec(const QString& text, bool isPuck)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int rssi = text.left(colon).toInt(&ok);
    if (!ok || rssi < -127 || rssi > 20)
        return std::nullopt;
    sim::SimDeviceSpec spec;
    spec.rssi = rssi;
    if (colon >= 0) {
        spec.localName = text.mid(colon + 1);
        spec.peripheralName = spec.localName;
    }
    if (isPuck)
        spec.serviceUuids = {ZUVE_SERVICE_UUID};
    return spec;
}

std::optional<QUuid> characteristicByName(const QString& text)
{
    static const QHash<QString, QUuid> names{
        {QStringLiteral("ctrl"), ZUVE_CTRL_UUID},   {QStringLiteral("data"), ZUVE_DATA_UUID},
        {QStringLiteral("tele"), ZUVE_TELE_UUID},   {QStringLiteral("chat"), ZUVE_CHAT_UUID},
        {QStringLiteral("audio"), ZUVE_AUDIO_UUID}, {QStringLiteral("backup"), ZUVE_BACKUP_UUID},
    };
    if (names.contains(text))
        return names.value(text);
    const QUuid uuid = QUuid::fromString(text);
    return uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid);
}

} // namespace

std::variant<SimConfig, QString> parseSimConfig(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves simulated Zuve Pucks as BlueZ would, on a private D-Bus bus, for the app and its tests."));
    parser.addHelpOption();
    const QCommandLineOption bus(QStringLiteral("bus"),
                                 QStringLiteral("Address of the private bus (default: DBUS_SYSTEM_BUS_ADDRESS)."),
                                 QStringLiteral("address"));
    const QCommandLineOption puck(QStringLiteral("puck"),
                                  QStringLiteral("A puck at RSSI dBm advertising its service, and NAME if given."),
                                  QStringLiteral("rssi[:name]"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("Some other device nearby."),
                                    QStringLiteral("rssi[:name]"));
    const QCommandLineOption jitter(QStringLiteral("rssi-jitter"),
                                    QStringLiteral("Each advertisement varies by up to this many dBm (default 3)."),
                                    QStringLiteral("dBm"));
    const QCommandLineOption interval(QStringLiteral("advertising-interval"),
                                      QStringLiteral("Seconds between advertisements (default 0.25)."), QStringLiteral("s"));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Seconds the radio takes to answer."),
                                     QStringLiteral("s"));
    const QCommandLineOption poweredOff(QStringLiteral("powered-off"), QStringLiteral("The adapter starts powered off."));
    const QCommandLineOption dropAfter(QStringLiteral("drop-link-after-writes"),
                                       QStringLiteral("A puck ends the link after taking N writes."), QStringLiteral("n"));
    // The pucks' faults, one option per field of PuckFaults that BlueZ can show.
    const QCommandLineOption refuse(QStringLiteral("refuse-connection"), QStringLiteral("Fail every connection attempt."),
                                    QStringLiteral("message"));
    const QCommandLineOption ignore(QStringLiteral("ignore-connection"), QStringLiteral("Never answer a connection attempt."));
    const QCommandLineOption hide(QStringLiteral("hide-service"), QStringLiteral("List other services only."));
    const QCommandLineOption missing(QStringLiteral("missing-characteristic"),
                                     QStringLiteral("Leave out a characteristic (ctrl, data, tele, chat, audio, backup or a UUID)."),
                                     QStringLiteral("which"));
    const QCommandLineOption ctrlNoNotify(QStringLiteral("ctrl-without-notify"),
                                          QStringLiteral("The control characteristic lacks notify."));
    const QCommandLineOption ackDelay(QStringLiteral("ack-delay"), QStringLiteral("Seconds before a control answer."),
                                      QStringLiteral("s"));
    const QCommandLineOption dropAcks(QStringLiteral("drop-acks"), QStringLiteral("Never send the next N answers."),
                                      QStringLiteral("n"));
    const QCommandLineOption duplicateAcks(QStringLiteral("duplicate-acks"), QStringLiteral("Send every answer twice."));
    const QCommandLineOption rejectBegin(QStringLiteral("reject-begin"), QStringLiteral("Answer BEGIN with ok=false."),
                                         QStringLiteral("message"));
    const QCommandLineOption rejectEnd(QStringLiteral("reject-end"), QStringLiteral("Answer END with ok=false."),
                                       QStringLiteral("message"));
    const QCommandLineOption ackReplacement(QStringLiteral("ack-replacement"),
                                            QStringLiteral("Send these bytes in place of every answer."),
                                            QStringLiteral("text"));
    const QCommandLineOption writeError(QStringLiteral("write-error"), QStringLiteral("Fail every data write."),
                                        QStringLiteral("message"));
    const QCommandLineOption neverReport(QStringLiteral("never-report-writes"),
                                         QStringLiteral("Never answer data writes."));
    parser.addOptions({bus, puck, device, jitter, interval, latency, poweredOff, dropAfter, refuse, ignore, hide,
                       missing, ctrlNoNotify, ackDelay, dropAcks, duplicateAcks, rejectBegin, rejectEnd,
                       ackReplacement, writeError, neverReport});
    if (!parser.parse(arguments))
        return parser.errorText();
    if (parser.isSet(QStringLiteral("help")))
        return parser.helpText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();

    SimConfig config;
    config.busAddress = parser.isSet(bus) ? parser.value(bus)
                                          : QProcessEnvironment::systemEnvironment().value(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    auto number = [&parser](const QCommandLineOption& option, double fallback) -> std::optional<double> {
        if (!parser.isSet(option))
            return fallback;
        bool ok = false;
        const double value = parser.value(option).toDouble(&ok);
        return ok && value >= 0 ? std::optional<double>(value) : std::nullopt;
    };
    const std::optional<double> jitterValue = number(jitter, 3);
    const std::optional<double> intervalValue = number(interval, config.advertisingInterval);
    const std::optional<double> latencyValue = number(latency, config.latency);
    const std::optional<double> ackDelayValue = number(ackDelay, config.faults.ackDelay);
    const std::optional<double> dropAcksValue = number(dropAcks, 0);
    const std::optional<double> dropAfterValue = number(dropAfter, 0);
    if (!jitterValue || !intervalValue || *intervalValue <= 0 || !latencyValue || !ackDelayValue || !dropAcksValue
        || !dropAfterValue)
        return QStringLiteral("a number option has a value that is not a non-negative number");
    config.advertisingInterval = *intervalValue;
    config.latency = *latencyValue;
    config.poweredOff = parser.isSet(poweredOff);
    if (parser.isSet(dropAfter))
        config.dropLinkAfterWrites = int(*dropAfterValue);

    for (const auto& [option, isPuck] : {std::pair{&puck, true}, std::pair{&device, false}}) {
        for (const QString& text : parser.values(*option)) {
            std::optional<sim::SimDeviceSpec> spec = deviceSpec(text, isPuck);
            if (!spec)
                return QStringLiteral("not RSSI[:NAME] with RSSI from -127 to 20: ") + text;
            spec->rssiJitter = int(*jitterValue);
            config.devices.append({*spec, isPuck});
        }
    }

    sim::PuckFaults& faults = config.faults;
    if (parser.isSet(refuse))
        faults.refuseConnection = parser.value(refuse);
    faults.ignoreConnection = parser.isSet(ignore);
    faults.hideService = parser.isSet(hide);
    for (const QString& text : parser.values(missing)) {
        const std::optional<QUuid> uuid = characteristicByName(text);
        if (!uuid)
            return QStringLiteral("unknown characteristic: ") + text;
        faults.missingCharacteristics.append(*uuid);
    }
    faults.ctrlWithoutNotify = parser.isSet(ctrlNoNotify);
    faults.ackDelay = *ackDelayValue;
    faults.acksToDrop = int(*dropAcksValue);
    faults.duplicateAcks = parser.isSet(duplicateAcks);
    if (parser.isSet(rejectBegin))
        faults.rejectBegin = parser.value(rejectBegin);
    if (parser.isSet(rejectEnd))
        faults.rejectEnd = parser.value(rejectEnd);
    if (parser.isSet(ackReplacement))
        faults.ackReplacement = parser.value(ackReplacement).toUtf8();
    if (parser.isSet(writeError))
        faults.writeError = parser.value(writeError);
    faults.neverReportWrites = parser.isSet(neverReport);
    return config;
}

} // namespace zd::pucksim
