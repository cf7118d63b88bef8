#pragma once

#include <QByteArray>

// Notifications of the framed channels (reply audio, backup) as the puck sends them.
inline QByteArray control(const QByteArray& json)
{
    return QByteArray(1, '\0') + json;
}
inline QByteArray data(const QByteArray& payload)
{
    return QByteArray(1, '\1') + payload;
}
