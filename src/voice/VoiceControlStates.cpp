/*
 * Turns voice state into looks: each function takes the manager's facts as plain arguments and
 * returns the colour, text, opacity or button titles a widget paints, with no widget or signal
 * involved. The order of the checks decides which state wins when several hold at once.
 */
#include "VoiceControlStates.h"

#include "kit/ZuveTheme.h"

#include <algorithm>

#include <QCoreApplication>

namespace zd {

PillLook pillLook(bool listening, bool speaking, double level, MicState mic)
{
    // An answer can play with no microphone at all: what is audible comes first.
    if (speaking)
        return {Zuve::ember(), QCoreApplication::translate("Voice", "ZUVE SPEAKING"), 1.0, PillTexts::speakingLine()};
    if (mic == MicState::Missing)
        return {Zuve::danger(), PillTexts::noMicrophone(), 1.0, PillTexts::noMicrophoneLine()};
    if (mic == MicState::Off)
        return {rgb(1, 1, 1, 0.5), PillTexts::micOff(), 0.35, PillTexts::micOffLine()};
    // Only while listening does the dot follow the level, kept between 45 % and full: level 0
    // gives 0.45, 0.5 gives 0.725, and anything from 1 up gives 1.0.
    if (listening)
        return {Zuve::ok(), QCoreApplication::translate("Voice", "LISTENING"), 0.45 + 0.55 * std::clamp(level, 0.0, 1.0),
                PillTexts::listeningLine()};
    return {rgb(1, 1, 1, 0.5), QCoreApplication::translate("Voice", "IDLE"), 1.0, PillTexts::idleLine()};
}

VoiceLineLook voiceLineLook(MicState mic, VoiceCaption::Kind kind, const QString& words, double captionOpacity)
{
    // A missing microphone outranks any caption, whatever the caption's opacity.
    if (mic == MicState::Missing)
        return {PillTexts::noMicrophoneLine(), withOpacity(Zuve::danger(), 0.9), 1.0};
    const QString caption = captionText(kind, words);
    // The default look has empty text, which is what callers test to hide the line.
    if (caption.isEmpty() || captionOpacity <= 0)
        return {};
    const QColor colour = kind == VoiceCaption::Kind::Asked ? rgb(1, 1, 1, 0.85) : withOpacity(Zuve::ok(), 0.9);
    return {caption, colour, std::clamp(captionOpacity, 0.0, 1.0)};
}

MicToggleLook micToggleLook(bool voiceOn)
{
    if (voiceOn)
        return {QStringLiteral("mic"), Qt::white, QCoreApplication::translate("Voice", "Turn the microphone off")};
    return {QStringLiteral("mic_off"), withOpacity(Zuve::danger(), 0.95), QCoreApplication::translate("Voice", "Turn the microphone on")};
}

GateContent gateContent(ZuvePermState state)
{
    switch (state) {
    case ZuvePermState::Denied:
        return {GateTexts::deniedMessage(), {GateTexts::openSettings(), GateTexts::continueAfterEnabling()}};
    case ZuvePermState::Requesting:
        return {GateTexts::askMessage(), {GateTexts::waiting()}};
    // Unknown and Granted share the closing return: the request message with the single grant
    // button.
    case ZuvePermState::Unknown:
    case ZuvePermState::Granted:
        break;
    }
    return {GateTexts::askMessage(), {GateTexts::grant()}};
}

} // namespace zd
