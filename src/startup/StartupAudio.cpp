/*
 * The silent double records the music it is asked for, restarted at volume 0. It reports the music
 * heard at once or only when told.
 */
#include "StartupAudio.h"

namespace zd {

bool SilentStartupAudio::startMusic(const QString& name)
{
    if (!m_hasMusic)
        return false;
    m_music = name;
    m_musicPlaying = true;
    m_volume = 0;
    m_volumes.clear();
    if (m_heard == Heard::AtOnce)
        musicHeard();
    return true;
}

void SilentStartupAudio::hear()
{
    if (m_musicPlaying)
        musicHeard();
}

} // namespace zd
