// The start-up sound library: the players of the start-up music and clips on Qt Multimedia.
//
// The music loops through QSoundEffect, which holds the decoded sound in memory and wraps from
// its last sample to its first while filling the sound server's buffer: no seam. QMediaPlayer
// loops by seeking GStreamer back to the start at the end of the media, which the listener hears
// as 110 to 160 ms of silence at every loop point.
#include "StartupPlayers.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>

namespace zd {

namespace {

// The players, on the audio thread.
class Players final : public StartupPlayers {
public:
    void startMusic(const QUrl& url) override
    {
        QSoundEffect& effect = music();
        m_heardReported = false;
        effect.setLoopCount(QSoundEffect::Infinite);
        effect.setVolume(0);
        effect.setSource(url);
        effect.play();
        // A sound loaded before starts its output inside play().
        checkHeard();
    }
    void setMusicVolume(double volume) override
    {
        if (m_music)
            m_music->setVolume(float(volume));
    }
    void stopMusic() override
    {
        if (m_music)
            m_music->stop();
    }
    void playOnce(const QUrl& url) override
    {
        QMediaPlayer& player = clip();
        player.stop();
        player.setSource(url);
        player.play();
    }

private:
    QSoundEffect& music()
    {
        if (!m_music) {
            m_music = new QSoundEffect(this);
            // The effect says it is loaded just before it starts its output, and stops itself
            // when the output cannot be opened: look once it is done with both.
            connect(m_music, &QSoundEffect::statusChanged, this, [this] {
                QMetaObject::invokeMethod(this, &Players::checkHeard, Qt::QueuedConnection);
            });
        }
        return *m_music;
    }
    void checkHeard()
    {
        if (m_heardReported || m_music->status() != QSoundEffect::Ready || !m_music->isPlaying())
            return;
        m_heardReported = true;
        emit musicHeard();
    }
    QMediaPlayer& clip()
    {
        if (!m_clip) {
            m_clip = new QMediaPlayer(this);
            m_clip->setAudioOutput(new QAudioOutput(this));
        }
        return *m_clip;
    }

    QSoundEffect* m_music = nullptr;
    bool m_heardReported = false;
    QMediaPlayer* m_clip = nullptr;
};

} // namespace

} // namespace zd

extern "C" Q_DECL_EXPORT zd::StartupPlayers* zd_make_startup_players()
{
    return new zd::Players;
}
