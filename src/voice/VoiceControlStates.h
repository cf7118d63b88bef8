#pragma once

#include <QCoreApplication>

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
struct VoiceLineLook {
    QString text;
    QColor colour;
    double opacity = 1;
};
VoiceLineLook voiceLineLook(MicState mic, VoiceCaption::Kind kind, const QString& words, double captionOpacity);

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
inline QString noMicrophone() { return QCoreApplication::translate("Voice", "NO MIC"); }
inline QString micOff() { return QCoreApplication::translate("Voice", "MIC OFF"); }
inline QString noMicrophoneLine() { return QCoreApplication::translate("Voice", "No microphone — check the sound settings"); }
inline QString micOffLine() { return QCoreApplication::translate("Voice", "Microphone off — turn it on to talk to Zuve"); }
inline QString listeningLine() { return QCoreApplication::translate("Voice", "Listening — speak to Zuve"); }
inline QString speakingLine() { return QCoreApplication::translate("Voice", "Zuve is answering"); }
inline QString idleLine() { return QCoreApplication::translate("Voice", "Not listening"); }
inline QString micToggleName() { return QCoreApplication::translate("Voice", "Microphone"); }
} // namespace PillTexts

// The permission gate's explanation and the titles of its buttons, in order.
struct GateContent {
    QString message;
    QStringList buttons;
};
GateContent gateContent(ZuvePermState state);

namespace GateTexts {
inline QString title() { return QCoreApplication::translate("Voice", "ZUVE CONNECT"); }
inline QString askMessage() { return QCoreApplication::translate(
        "Voice",
    "Zuve needs your microphone and speech recognition to listen and respond.\n"
    "Speech is processed on this computer — nothing leaves the device."); }
inline QString deniedMessage() { return QCoreApplication::translate(
        "Voice",
    "Zuve needs Microphone and Speech Recognition to hear you.\n"
    "Turn on a microphone for ZireDozever in Sound Settings, then continue."); }
inline QString grant() { return QCoreApplication::translate("Voice", "Grant access"); }
inline QString waiting() { return QCoreApplication::translate("Voice", "Waiting for your approval…"); }
inline QString openSettings() { return QCoreApplication::translate("Voice", "Open Sound Settings"); }
inline QString continueAfterEnabling() { return QCoreApplication::translate("Voice", "I've enabled it — continue"); }
} // namespace GateTexts

} // namespace zd
