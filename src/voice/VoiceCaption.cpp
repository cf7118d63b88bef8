/*
 * Shows the latest heard words or asked question from VoiceManager's signals and stamps the time
 * with the Clock. Each change schedules two timers: one at Hold, which emits changed as the fade
 * begins, and one at Hold + Fade, which clears the caption. A change counter makes the timers of
 * earlier changes do nothing, and locking the voice clears at once.
 */
#include "VoiceCaption.h"

#include "VoiceManager.h"

#include "core/Clock.h"

#include <algorithm>

#include <QCoreApplication>

namespace zd {

VoiceCaption::VoiceCaption(VoiceManager& voice, Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    connect(&voice, &VoiceManager::heard, this, [this](const QString& words) { show(Kind::Heard, words); });
    connect(&voice, &VoiceManager::asked, this, [this](const QString& question) { show(Kind::Asked, question); });
    connect(&voice, &VoiceManager::lockedChanged, this, [this, &voice] {
        if (voice.locked())
            clear();
    });
}

double VoiceCaption::age() const
{
    return m_since.isValid() ? m_clock.secondsSince(m_since) : 0;
}

double VoiceCaption::opacity() const
{
    return m_kind == Kind::None ? 0 : captionOpacity(age());
}

bool VoiceCaption::fading() const
{
    const double a = age();
    return m_kind != Kind::None && a >= Hold && a < Hold + Fade;
}

void VoiceCaption::show(Kind kind, const QString& words)
{
    const QString line = words.simplified();
    if (line.isEmpty())
        return;
    m_kind = kind;
    m_words = line;
    m_since = m_clock.now();
    // Words shown at t=0 and again at t=2 give the first change's timers, at 4 and 4.8, a change
    // of 1 against m_change 2, so they are ignored.
    const std::uint64_t change = ++m_change;
    m_clock.after(Hold, this, [this, change] {
        if (change == m_change)
            emit changed();
    });
    m_clock.after(Hold + Fade, this, [this, change] {
        if (change == m_change)
            clear();
    });
    emit changed();
}

void VoiceCaption::clear()
{
    // Bumped even when nothing is shown, so that any pending timers are voided.
    ++m_change;
    if (m_kind == Kind::None)
        return;
    m_kind = Kind::None;
    m_words.clear();
    m_since = {};
    emit changed();
}

double captionOpacity(double age)
{
    if (age <= VoiceCaption::Hold)
        return 1;
    // At age 4.4, (4.4 − 4) / 0.8 = 0.5 gives an opacity of 0.5; from 4.8 on, it is 0.
    return std::clamp(1 - (age - VoiceCaption::Hold) / VoiceCaption::Fade, 0.0, 1.0);
}

QString captionText(VoiceCaption::Kind kind, const QString& words)
{
    switch (kind) {
    case VoiceCaption::Kind::None:
        break;
    case VoiceCaption::Kind::Heard:
        return QStringLiteral("“%1”").arg(words.simplified());
    case VoiceCaption::Kind::Asked:
        return QCoreApplication::translate("Voice", "Asked: “%1”").arg(words.simplified());
    }
    return {};
}

} // namespace zd
