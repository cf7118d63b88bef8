#include "MediaFilePlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace zd {

MediaFilePlayer::MediaFilePlayer(QObject* parent) : AudioPlayer(parent) {}

MediaFilePlayer::~MediaFilePlayer() = default;

bool MediaFilePlayer::play(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    if (!m_player) {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
        connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                ended();
        });
        connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this] { ended(); });
    }
    m_playing = false;
    m_player->stop();
    // The reply file keeps its name from one answer to the next: a cleared source makes the
    // player read the new contents instead of reusing the old ones.
    m_player->setSource(QUrl());
    m_playing = true;
    m_player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    m_player->play();
    return true;
}

void MediaFilePlayer::stop()
{
    m_playing = false;
    if (m_player)
        m_player->stop();
}

void MediaFilePlayer::ended()
{
    if (!m_playing)
        return;
    m_playing = false;
    emit finished();
}

} // namespace zd
