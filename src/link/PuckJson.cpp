/*
 * Converts between puck JSON and Qt values. encodePuckMessage checks every key and value before
 * building a compact object, and gives up on the first one that cannot be sent. decodePuckObject
 * accepts only a top-level object. exactInteger reads whole numbers without rounding them through
 * a double where it can. readControlAck fills each acknowledgement field with a default when it is
 * missing or has the wrong type.
 */
#include "PuckJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace zd {

namespace {

// A high surrogate must be followed by a low one, and the loop then skips that low one; a low
// surrogate met on its own fails. Unpaired halves have no valid UTF-8 form.
bool isValidUnicode(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

std::optional<QJsonValue> toJsonValue(const QVariant& value)
{
    // Dispatches on the exact stored type, so a numeric string or a QByteArray is not converted
    // but falls to the default and is rejected.
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!isValidUnicode(text))
            return std::nullopt;
        return QJsonValue(text);
    }
    case QMetaType::Bool: return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    // Every listed integer type widens to qint64; ULongLong is not listed and so is rejected.
    case QMetaType::Short: return QJsonValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // NaN and the infinities have no JSON form.
        if (!std::isfinite(number))
            return std::nullopt;
        return QJsonValue(number);
    }
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> encodePuckMessage(const QVariantMap& message)
{
    QJsonObject object;
    for (auto it = message.cbegin(); it != message.cend(); ++it) {
        if (!isValidUnicode(it.key()))
            return std::nullopt;
        auto value = toJsonValue(it.value());
        if (!value)
            return std::nullopt;
        object.insert(it.key(), *value);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> decodePuckObject(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<qint64> exactInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant stored = value.toVariant();
    // A value Qt holds as a 64-bit integer is returned as it is, without passing through a double
    // that would lose precision above 2^53.
    if (stored.metaType().id() == QMetaType::LongLong)
        return stored.toLongLong();
    const double number = value.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Otherwise the double must be finite, whole and in [-2^63, 2^63): 3.0 gives 3, while 2.5 and
    // 2^63 give nothing.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= limit || number < -limit)
        return std::nullopt;
    return qint64(number);
}

ControlAck readControlAck(const QJsonObject& object)
{
    ControlAck ack;
    const QJsonValue resp = object.value(QLatin1String("resp"));
    const QJsonValue ok = object.value(QLatin1String("ok"));
    const QJsonValue msg = object.value(QLatin1String("msg"));
    ack.resp = resp.isString() ? resp.toString() : QString();
    // With no boolean "ok", {"resp":"busy"} and {} both count as failure; an explicit "ok":false
    // overrides a "resp" of "ok".
    ack.ok = ok.isBool() ? ok.toBool() : ack.resp == QLatin1String("ok");
    ack.msg = msg.isString() ? msg.toString() : QString();
    return ack;
}

} // namespace zd
