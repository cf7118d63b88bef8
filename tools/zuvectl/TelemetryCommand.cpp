// zuvectl telemetry: the puck's telemetry samples as JSON lines, the first one or every one.
#include "Commands.h"
#include "PuckSession.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zd::ctl {

namespace {

constexpr double SAMPLE_PATIENCE = 30.0; // pucks send a sample every few seconds

// Optional figures appear only when the puck sent them; egress and chat are always written, chat
// as an empty array when there are no lines.
QJsonObject telemetryJson(const PuckTelemetry& t)
{
    QJsonObject json;
    if (t.temp)
        json.insert(QStringLiteral("temp"), *t.temp);
    if (t.memUsed)
        json.insert(QStringLiteral("memUsed"), *t.memUsed);
    if (t.memTotal)
        json.insert(QStringLiteral("memTotal"), *t.memTotal);
    if (t.models)
        json.insert(QStringLiteral("models"), *t.models);
    if (t.uptime)
        json.insert(QStringLiteral("uptime"), *t.uptime);
    if (t.load)
        json.insert(QStringLiteral("load"), *t.load);
    json.insert(QStringLiteral("egress"), t.egress);
    QJsonArray chat;
    for (const ChatLine& line : t.chat)
        chat.append(QJsonObject{{QStringLiteral("who"), line.who}, {QStringLiteral("text"), line.text}});
    json.insert(QStringLiteral("chat"), chat);
    return json;
}

} // namespace

QCoro::Task<std::optional<Failure>> runTelemetry(PuckSession& session)
{
    BluetoothManager& bt = session.link();
    auto finding = session.findPuck();
    const std::variant<ZuveDevice, Failure> found = co_await finding;
    if (const Failure* failure = std::get_if<Failure>(&found))
        co_return *failure;
    const ZuveDevice puck = std::get<ZuveDevice>(found);
    // Connected counts as ready only once the telemetry characteristic has been found.
    auto connecting = session.connect(puck, [&bt] { return bt.teleChar().has_value(); });
    if (std::optional<Failure> failure = co_await connecting)
        co_return failure;

    // Telemetry is JSON lines for people and scripts alike: {"event":"telemetry", …} with --json,
    // the bare sample without.
    CtlOutput& out = session.output();
    int samples = 0;
    // A context object for the signal connection, so that the connection cannot outlive this
    // function's locals it captures.
    QObject watch;
    QObject::connect(&bt, &BluetoothManager::telemetryChanged, &watch, [&] {
        // Without --follow, every sample after the first is ignored, as is a signal with no
        // telemetry present.
        if (!bt.telemetry() || (samples > 0 && !session.request().follow))
            return;
        ++samples;
        const QJsonObject sample = telemetryJson(*bt.telemetry());
        // A person's line is the same compact JSON, without the "event" field.
        out.event(QStringLiteral("telemetry"), sample, QString::fromUtf8(QJsonDocument(sample).toJson(QJsonDocument::Compact)));
    });
    const bool follow = session.request().follow;
    // Following ends with Ctrl-C or the link; otherwise the first sample ends it.
    auto sampling = session.waitUntil([&] { return !bt.peripheral() || (!follow && samples > 0); },
                                      follow ? 1e9 : SAMPLE_PATIENCE);
    co_await sampling;
    // Taken before releasing, since after disconnect the peripheral is gone in every case.
    const bool lost = !bt.peripheral();
    // Cut before releasing, so no sample is printed while the link is being let go.
    QObject::disconnect(&bt, nullptr, &watch, nullptr);
    auto release = session.disconnect();
    co_await release;
    if (lost)
        co_return Failure{ExitStatus::LinkLost, QStringLiteral("The link to %1 ended.").arg(puck.name)};
    // Ctrl-C after at least one followed sample is a normal end; any other stop is Interrupted.
    if (session.stop().stopRequested())
        co_return follow && samples > 0 ? std::nullopt : std::optional<Failure>(PuckSession::interrupted());
    // No sample within SAMPLE_PATIENCE seconds counts as the link failing.
    if (samples == 0)
        co_return Failure{ExitStatus::LinkLost, QStringLiteral("%1 sent no telemetry.").arg(puck.name)};
    co_return std::nullopt;
}

} // namespace zd::ctl
