#include "VoiceControlStates.h"

#include "kit/ZuveTheme.h"

#include <algorithm>

namespace zd {

PillLook pillLook(bool listening, bool speaking, double level)
{
    if (speaking)
        return {Zuve::ember(), QStringLiteral("ZUVE SPEAKING"), 1.0};
    if (listening)
        return {Zuve::ok(), QStringLiteral("LISTENING"), 0.45 + 0.55 * std::clamp(level, 0.0, 1.0)};
    return {rgb(1, 1, 1, 0.5), QStringLiteral("IDLE"), 1.0};
}

GateContent gateContent(ZuvePermState state)
{
    switch (state) {
    case ZuvePermState::Denied:
        return {GateTexts::deniedMessage, {GateTexts::openSettings, GateTexts::continueAfterEnabling}};
    case ZuvePermState::Requesting:
        return {GateTexts::askMessage, {GateTexts::waiting}};
    case ZuvePermState::Unknown:
    case ZuvePermState::Granted:
        break;
    }
    return {GateTexts::askMessage, {GateTexts::grant}};
}

} // namespace zd
