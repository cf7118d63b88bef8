/*
 * Decodes one telemetry notification by reading the JSON object key by key. Each key goes through
 * a helper that checks its type, so a malformed field empties only itself. Numbers are read two
 * ways: as decimals for measurements and as integers for counts. The chat list is accepted or
 * rejected as a whole, by the shape of its entries.
 */
#include "TelemetryDecoding.h"

#include "PuckJson.h"

#include <QJsonArray>

#include <cmath>

namespace zd {

namespace {

std::optional<double> decimalValue(const QJsonValue& value)
{
    // Only JSON numbers count; a numeric string such as "41.5" gives nothing.
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Exact integers as they are, fractions truncated toward zero; a number beyond the signed 64-bit
// range has no integer value.
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Example: 1.9 is not exact and truncates to 1, -1.9 truncates to -1, and 1e19 lies beyond the
    // range and gives nothing.
    if (const std::optional<qint64> exact = exactInteger(value))
        return exact;
    const double truncated = std::trunc(value.toDouble());
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(truncated) || truncated >= limit || truncated < -limit)
        return std::nullopt;
    return qint64(truncated);
}

QList<ChatLine> chatLines(const QJsonValue& value)
{
    if (!value.isArray())
        return {};
    const QJsonArray entries = value.toArray();
    // One non-object entry rejects the whole list before anything is collected, so a list is never
    // partly read.
    for (const QJsonValue& entry : entries)
        if (!entry.isObject())
            return {};
    QList<ChatLine> lines;
    for (const QJsonValue& entry : entries) {
        const QJsonObject object = entry.toObject();
        // An empty object, or one whose "t" is not a non-empty string, is skipped rather than
        // failing the list; a missing or non-string "w" shows as "?".
        if (object.isEmpty())
            continue;
        const QJsonValue who = object.value(QLatin1String("w"));
        const QJsonValue text = object.value(QLatin1String("t"));
        ChatLine line{who.isString() ? who.toString() : QStringLiteral("?"), text.isString() ? text.toString() : QString()};
        if (!line.text.isEmpty())
            lines.append(std::move(line));
    }
    return lines;
}

} // namespace

std::optional<PuckTelemetry> decodeTelemetry(const QByteArray& bytes)
{
    const std::optional<QJsonObject> object = decodePuckObject(bytes);
    if (!object)
        return std::nullopt;
    PuckTelemetry sample;
    sample.chat = chatLines(object->value(QLatin1String("chat")));
    sample.temp = decimalValue(object->value(QLatin1String("t")));
    sample.memUsed = decimalValue(object->value(QLatin1String("mu")));
    sample.memTotal = decimalValue(object->value(QLatin1String("mt")));
    sample.models = integerValue(object->value(QLatin1String("mdl")));
    sample.uptime = integerValue(object->value(QLatin1String("up")));
    sample.load = decimalValue(object->value(QLatin1String("load")));
    // Unlike the other numeric fields, which stay empty, egress falls back to 0 when it is missing
    // or invalid.
    sample.egress = integerValue(object->value(QLatin1String("eg"))).value_or(0);
    return sample;
}

} // namespace zd
