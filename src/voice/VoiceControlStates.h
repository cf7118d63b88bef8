#pragma once

#include "VoiceManager.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace zd {

// What the voice controls show, derived from the voice manager's state; the widgets only paint it.

// The listening pill: the turn's colour and label, and the dot's opacity, which follows the
// microphone level while listening.
struct PillLook {
    QColor colour;
    QString label;
    double dotOpacity = 1;
};
PillLook pillLook(bool listening, bool speaking, double level);

// The permission gate's explanation and the titles of its buttons, in order.
struct GateContent {
    QString message;
    QStringList buttons;
};
GateContent gateContent(ZuvePermState state);

namespace GateTexts {
inline const QString title = QStringLiteral("ZUVE CONNECT");
inline const QString askMessage = QStringLiteral(
    "Zuve needs your microphone and speech recognition to listen and respond.\n"
    "Speech is processed on this computer — nothing leaves the device.");
inline const QString deniedMessage = QStringLiteral(
    "Zuve needs Microphone and Speech Recognition to hear you.\n"
    "Turn on a microphone for ZireDozever in Sound Settings, then continue.");
inline const QString grant = QStringLiteral("Grant access");
inline const QString waiting = QStringLiteral("Waiting for your approval…");
inline const QString openSettings = QStringLiteral("Open Sound Settings");
inline const QString continueAfterEnabling = QStringLiteral("I've enabled it — continue");
} // namespace GateTexts

} // namespace zd
