#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace zd {

// The sounds of the start-up screen: background music that loops at a volume the screen fades,
// and one-shot clips. Sounds are resources named without their extension ("loading_music"); one
// that is missing or cannot be played stays silent and changes no timing.
class StartupAudio {
public:
    virtual ~StartupAudio() = default;

    // Starts `name` looping at volume 0; false when there is no such sound.
    virtual bool startMusic(const QString& name) = 0;
    // Linear volume 0…1 of the music.
    virtual void setMusicVolume(double volume) = 0;
    virtual void stopMusic() = 0;
    // Plays `name` once, in place of the clip before it.
    virtual void playOnce(const QString& name) = 0;
    // Until this is called nothing is loaded, so that the first frame is not held up by the
    // sound system's start.
    virtual void allowLoading() {}
};

// The sound system's players (QMediaPlayer on a thread of their own), or the silent double where
// nobody can listen: on an offscreen or minimal display.
std::unique_ptr<StartupAudio> makeStartupAudio();
// The sound system's players, whatever the display; the sounds are "<name>.wav" resources.
std::unique_ptr<StartupAudio> makeMediaStartupAudio();

// Plays nothing and remembers what it was asked, for tests and offscreen drawings.
class SilentStartupAudio final : public StartupAudio {
public:
    explicit SilentStartupAudio(bool hasMusic = true) : m_hasMusic(hasMusic) {}

    bool startMusic(const QString& name) override;
    void setMusicVolume(double volume) override { m_volume = volume; }
    void stopMusic() override { m_musicPlaying = false; }
    void playOnce(const QString& name) override { m_clips << name; }

    bool musicPlaying() const { return m_musicPlaying; }
    const QString& music() const { return m_music; }
    double volume() const { return m_volume; }
    const QStringList& clips() const { return m_clips; }

private:
    bool m_hasMusic;
    bool m_musicPlaying = false;
    QString m_music;
    double m_volume = 0;
    QStringList m_clips;
};

} // namespace zd
