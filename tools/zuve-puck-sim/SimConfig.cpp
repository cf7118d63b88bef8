/*
 * Turns the command line into a SimConfig. Each option is a Setting that pairs a
 * QCommandLineOption with an Apply function. parseSimConfig registers all of them and then replays
 * the options in the order they were given, feeding each occurrence its own value. It stops at the
 * first value an Apply refuses. The RSSI jitter is gathered into a local through the settings'
 * lambdas and stamped onto every device once parsing ends.
 */
#include "SimConfig.h"

#include "link/GattIds.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QProcessEnvironment>

#include <algorithm>
#include <functional>

namespace zd::pucksim {

namespace {

// What one option does to the configuration; false when its value does not fit.
using Apply = std::function<bool(SimConfig&, const QString& value)>;

struct Setting {
    QCommandLineOption option;
    Apply apply;
};

// Accepts any number that is zero or more; on refusal out is left untouched, so its default stays.
bool toSeconds(const QString& text, double& out)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && value >= 0)
        out = value;
    return ok && value >= 0;
}

// Parses as a 64-bit integer and narrows to Int; negatives are refused unless allowNegative is
// set. For example "-3" is refused as a count but gives -3 as the backup size skew.
template <typename Int>
bool toInteger(const QString& text, Int& out, bool allowNegative = false)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (ok && (allowNegative || value >= 0))
        out = Int(value);
    return ok && (allowNegative || value >= 0);
}

// A plain function, so it can be passed as Convert to toOptional, which the toInteger template
// with its default argument cannot be.
bool toCount(const QString& text, int& out)
{
    return toInteger(text, out);
}

// Converts into a local first, so a refused value leaves the optional as it was instead of setting
// it.
template <typename T, typename Convert>
bool toOptional(const QString& text, std::optional<T>& out, Convert convert)
{
    T value{};
    if (!convert(text, value))
        return false;
    out = value;
    return true;
}

// How a device names the puck's service in its advertisements, if at all.
enum class PuckService { None, Offered, Solicited };

// "RSSI[:NAME]": a signal strength in dBm, and the name the device advertises, if any.
bool addDevice(SimConfig& config, const QString& text, PuckService service)
{
    // With no colon, indexOf gives -1 and left(-1) is the whole text, so "-60" is a device at -60
    // dBm with no name, and "-60:Desk" gives -60 with the name "Desk".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    int rssi = 0;
    // The same RSSI range that setDiscoveryFilter accepts.
    if (!toInteger(text.left(colon), rssi, true) || rssi < -127 || rssi > 20)
        return false;
    sim::SimAdvertising advertising;
    advertising.rssi = rssi;
    if (colon >= 0) {
        advertising.localName = text.mid(colon + 1);
        advertising.peripheralName = advertising.localName;
    }
    // Offered lists the service among the advertised UUIDs and Solicited among the solicited ones.
    // Both mark the device as a puck; None does not.
    if (service == PuckService::Offered)
        advertising.serviceUuids = {ZUVE_SERVICE_UUID};
    else if (service == PuckService::Solicited)
        advertising.solicitedServiceUuids = {ZUVE_SERVICE_UUID};
    config.devices.append({advertising, service != PuckService::None});
    return true;
}

bool addMissingCharacteristic(SimConfig& config, const QString& text)
{
    static const QHash<QString, QUuid> names{
        {QStringLiteral("ctrl"), ZUVE_CTRL_UUID},   {QStringLiteral("data"), ZUVE_DATA_UUID},
        {QStringLiteral("tele"), ZUVE_TELE_UUID},   {QStringLiteral("chat"), ZUVE_CHAT_UUID},
        {QStringLiteral("audio"), ZUVE_AUDIO_UUID}, {QStringLiteral("backup"), ZUVE_BACKUP_UUID},
    };
    // A short name is looked up first; other text is tried as a UUID string. Text that is neither
    // gives a null UUID and is refused.
    const QUuid uuid = names.value(text, QUuid::fromString(text));
    if (uuid.isNull())
        return false;
    config.faults.missingCharacteristics.append(uuid);
    return true;
}

// An option that takes a value; parseSimConfig tells valued options from flags by whether the
// value name is empty.
Setting valued(const QString& name, const QString& help, const QString& valueName, Apply apply)
{
    return {QCommandLineOption(name, help, valueName), std::move(apply)};
}

// An option without a value; its Apply ignores the empty value it gets and always succeeds.
Setting flag(const QString& name, const QString& help, std::function<void(SimConfig&)> set)
{
    return {QCommandLineOption(name, help), [set = std::move(set)](SimConfig& c, const QString&) {
                set(c);
                return true;
            }};
}

// rssiJitter is captured by reference, so it must outlive the returned settings; parseSimConfig
// keeps both in one scope.
QList<Setting> settings(int& rssiJitter)
{
    using S = QString;
    // Beyond the conversions: advertising-interval also refuses zero, since each round schedules
    // the next after that interval. keep-received refuses an empty directory, and write-error-name
    // needs at least one dot.
    return {
        valued(S("bus"), S("Address of the private bus (default: DBUS_SYSTEM_BUS_ADDRESS)."), S("address"),
               [](SimConfig& c, const S& v) { c.busAddress = v; return true; }),
        valued(S("puck"), S("A puck at RSSI dBm advertising its service, and NAME if given. Repeatable."), S("rssi[:name]"),
               [](SimConfig& c, const S& v) { return addDevice(c, v, PuckService::Offered); }),
        valued(S("soliciting-puck"), S("A puck whose service is only among those it solicits. Repeatable."), S("rssi[:name]"),
               [](SimConfig& c, const S& v) { return addDevice(c, v, PuckService::Solicited); }),
        valued(S("device"), S("Some other device nearby. Repeatable."), S("rssi[:name]"),
               [](SimConfig& c, const S& v) { return addDevice(c, v, PuckService::None); }),
        valued(S("rssi-jitter"), S("Each advertisement varies by up to this many dBm (default 3)."), S("dBm"),
               [&rssiJitter](SimConfig&, const S& v) { return toInteger(v, rssiJitter); }),
        valued(S("advertising-interval"), S("Seconds between advertisements (default 0.25)."), S("s"),
               [](SimConfig& c, const S& v) { return toSeconds(v, c.advertisingInterval) && c.advertisingInterval > 0; }),
        valued(S("latency"), S("Seconds the radio takes to answer a request (default 0.005)."), S("s"),
               [](SimConfig& c, const S& v) { return toSeconds(v, c.latency); }),
        flag(S("powered-off"), S("The adapter starts powered off."), [](SimConfig& c) { c.poweredOff = true; }),
        valued(S("keep-received"), S("Write every file a puck accepts, and every backup it sends, into DIR."), S("dir"),
               [](SimConfig& c, const S& v) { c.keepReceivedDir = v; return !v.isEmpty(); }),

        // How the pucks talk back.
        valued(S("telemetry-interval"), S("Seconds between telemetry samples."), S("s"),
               [](SimConfig& c, const S& v) { return toOptional(v, c.voice.telemetryInterval, toSeconds); }),
        valued(S("reply-delay"), S("Seconds from a question to its reply."), S("s"),
               [](SimConfig& c, const S& v) { return toOptional(v, c.voice.replyDelay, toSeconds); }),
        valued(S("frame-interval"), S("Seconds between the frames of a clip or a backup."), S("s"),
               [](SimConfig& c, const S& v) { return toOptional(v, c.voice.frameInterval, toSeconds); }),
        flag(S("reply-audio"), S("Answer every question with a spoken clip as well."),
             [](SimConfig& c) { c.voice.replyAudio = true; }),

        // The pucks' faults: one option for each misbehaviour BlueZ can show.
        valued(S("refuse-connection"), S("Fail every connection attempt with MESSAGE."), S("message"),
               [](SimConfig& c, const S& v) { c.faults.refuseConnection = v; return true; }),
        flag(S("ignore-connection"), S("Never answer a connection attempt."),
             [](SimConfig& c) { c.faults.ignoreConnection = true; }),
        flag(S("hide-service"), S("List other services only."), [](SimConfig& c) { c.faults.hideService = true; }),
        valued(S("missing-characteristic"), S("Leave out ctrl, data, tele, chat, audio, backup or a UUID. Repeatable."),
               S("which"), addMissingCharacteristic),
        flag(S("ctrl-without-notify"), S("The control characteristic lacks notify."),
             [](SimConfig& c) { c.faults.ctrlWithoutNotify = true; }),
        valued(S("ack-delay"), S("Seconds between a control write and its answer."), S("s"),
               [](SimConfig& c, const S& v) { return toSeconds(v, c.faults.ackDelay); }),
        valued(S("drop-acks"), S("Never send the next N answers."), S("n"),
               [](SimConfig& c, const S& v) { return toInteger(v, c.faults.acksToDrop); }),
        flag(S("duplicate-acks"), S("Send every answer twice."), [](SimConfig& c) { c.faults.duplicateAcks = true; }),
        valued(S("reject-begin"), S("Answer BEGIN with ok=false and MESSAGE."), S("message"),
               [](SimConfig& c, const S& v) { c.faults.rejectBegin = v; return true; }),
        valued(S("reject-end"), S("Answer END with ok=false and MESSAGE."), S("message"),
               [](SimConfig& c, const S& v) { c.faults.rejectEnd = v; return true; }),
        valued(S("ack-replacement"), S("Send TEXT in place of every answer."), S("text"),
               [](SimConfig& c, const S& v) { c.faults.ackReplacement = v.toUtf8(); return true; }),
        valued(S("write-error"), S("Fail data writes with MESSAGE."), S("message"),
               [](SimConfig& c, const S& v) { c.faults.writeError = v; return true; }),
        valued(S("write-error-name"), S("…as the D-Bus error NAME (default org.bluez.Error.Failed)."), S("name"),
               [](SimConfig& c, const S& v) { c.writeErrorName = v; return v.count(QLatin1Char('.')) >= 1; }),
        valued(S("write-error-after-chunks"), S("…once this many chunks were taken in."), S("n"),
               [](SimConfig& c, const S& v) { return toInteger(v, c.faults.writeErrorAfterChunks); }),
        flag(S("never-report-writes"), S("Never answer data writes."),
             [](SimConfig& c) { c.faults.neverReportWrites = true; }),
        valued(S("drop-link-after-chunks"), S("End the link once this many chunks were taken in."), S("n"),
               [](SimConfig& c, const S& v) { return toOptional(v, c.faults.dropLinkAfterChunks, toCount); }),
        flag(S("corrupt-data"), S("Damage what arrives, so the digest check fails."),
             [](SimConfig& c) { c.faults.corruptData = true; }),
        valued(S("stall-backup-after-frames"), S("Stop sending a backup after this many data frames."), S("n"),
               [](SimConfig& c, const S& v) { return toOptional(v, c.faults.stallBackupAfterFrames, toCount); }),
        valued(S("backup-size-skew"), S("Announce this many bytes more (or fewer) than a backup has."), S("bytes"),
               [](SimConfig& c, const S& v) { return toInteger(v, c.faults.backupSizeSkew, true); }),
        valued(S("stray-backup-frames"), S("Data frames sent before a backup's start frame."), S("n"),
               [](SimConfig& c, const S& v) { return toInteger(v, c.faults.strayBackupFramesFirst); }),
        flag(S("malformed-frames"), S("Garbage on every channel before each real message."),
             [](SimConfig& c) { c.faults.malformedFrames = true; }),
    };
}

} // namespace

std::variant<SimConfig, QString> parseSimConfig(const QStringList& arguments)
{
    // 3 dBm unless --rssi-jitter says otherwise.
    int rssiJitter = 3;
    const QList<Setting> all = settings(rssiJitter);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves simulated Zuve Pucks as BlueZ would, on a private D-Bus bus, for the app and its tests."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const Setting& setting : all)
        parser.addOption(setting.option);
    // A parse error, help and version each return text instead of a configuration, checked in that
    // order.
    if (!parser.parse(arguments))
        return parser.errorText();
    if (parser.isSet(help))
        return parser.helpText();
    if (parser.isSet(version))
        return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n');
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();

    SimConfig config;
    // The bus starts as the environment's DBUS_SYSTEM_BUS_ADDRESS; a --bus met later in the loop
    // replaces it.
    config.busAddress = QProcessEnvironment::systemEnvironment().value(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    // In the order given, so that devices get their addresses in command-line order.
    QHash<QString, qsizetype> used; // values taken so far, by option name
    // optionNames lists each occurrence in command-line order, repeats included.
    for (const QString& name : parser.optionNames()) {
        // Options the parser adds itself, such as help, match no Setting.
        const auto setting = std::find_if(all.cbegin(), all.cend(), [&name](const Setting& s) { return s.option.names().contains(name); });
        if (setting == all.cend())
            continue; // --help
        // Each occurrence of a repeatable option takes the next of its values. With --puck -60
        // --device -80 --puck -70:Desk the names are puck, device, puck, and the two puck
        // occurrences take values(puck)[0] and [1]. Flags get an empty value.
        const QString value = setting->option.valueName().isEmpty() ? QString() : parser.values(setting->option).value(used[name]++);
        if (!setting->apply(config, value))
            return QStringLiteral("--%1: cannot use \"%2\"").arg(name, value);
    }
    // Done after every option, so --rssi-jitter counts wherever it stands on the line.
    for (NearbyDevice& device : config.devices)
        device.advertising.rssiJitter = rssiJitter;
    return config;
}

} // namespace zd::pucksim
