#pragma once

#include "VoiceCaption.h"
#include "VoiceManager.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace zd {

// What the voice controls show, derived from the voice manager's state; the widgets only paint it.

// The listening pill: the turn's colour and label, the dot's opacity, which follows the
// microphone level while listening, and a sentence saying the same for a screen reader (and,
// when something is wrong, for the line under the pill).
struct PillLook {
    QColor colour;
    QString label;
    double dotOpacity = 1;
    QString description;
};
PillLook pillLook(bool listening, bool speaking, double level, MicState mic = MicState::Ready);

// The line under the controls: why the microphone is missing, or else the caption of what was
// heard or asked, at the caption's strength. Empty text when there is nothing to say.
struct StatusLineLook {
    QString text;
    QColor colour;
    double opacity = 1;
};
StatusLineLook statusLineLook(MicState mic, VoiceCaption::Kind kind, const QString& words, double captionOpacity);

// The microphone switch: its symbol (a Material Icons ligature), colour and what pressing it does.
struct MicToggleLook {
    QString ligature;
    QColor colour;
    QString toolTip;
};
MicToggleLook micToggleLook(bool voiceOn);

namespace PillTexts {
// Short, as the other labels are: the top row is shared with the clocks and the status chip, and
// the line under the pill and its description say it in full.
inline const QString noMicrophone = QStringLiteral("NO MIC");
inline const QString micOff = QStringLiteral("MIC OFF");
inline const QString noMicrophoneLine = QStringLiteral("No microphone — check the sound settings");
inline const QString micOffLine = QStringLiteral("Microphone off — turn it on to talk to Zuve");
inline const QString listeningLine = QStringLiteral("Listening — speak to Zuve");
inline const QString speakingLine = QStringLiteral("Zuve is answering");
inline const QString idleLine = QStringLiteral("Not listening");
inline const QString micToggleName = QStringLiteral("Microphone");
} // namespace PillTexts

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
