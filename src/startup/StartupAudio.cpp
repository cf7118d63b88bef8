#include "StartupAudio.h"

namespace zd {

bool SilentStartupAudio::startMusic(const QString& name)
{
    if (!m_hasMusic)
        return false;
    m_music = name;
    m_musicPlaying = true;
    m_volume = 0;
    return true;
}

} // namespace zd
