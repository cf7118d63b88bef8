#include "VoiceManager.h"

namespace zd {

VoiceManager::VoiceManager(QObject* parent) : QObject(parent) {}

void VoiceManager::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    emit lockedChanged();
}

void VoiceManager::setReplyText(const QString& text)
{
    if (text == m_replyText)
        return;
    m_replyText = text;
    emit replyTextChanged();
}

void VoiceManager::activate(bool) {}

void VoiceManager::lock()
{
    setLocked(true);
}

void VoiceManager::playVoiceData(const QByteArray&) {}

} // namespace zd
