#pragma once

#include "VoicePlatform.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace zd {

// Sound files through Qt Multimedia's GStreamer backend. The player is made on first use, so a
// program that never speaks never opens the sound server.
class MediaFilePlayer final : public AudioPlayer {
    Q_OBJECT
public:
    explicit MediaFilePlayer(QObject* parent = nullptr);
    ~MediaFilePlayer() override;

    bool play(const QString& path) override;
    void stop() override;

private:
    void ended();

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    bool m_playing = false; // a play() whose end has not been reported yet
};

} // namespace zd
