#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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
    // Called on the owner's thread when the music started last is really being played: the sound
    // system takes a while to open, and volumes set before then are never heard, so a fade-in
    // counts its steps from here. Not called for a sound that cannot be loaded; where there is
    // no sound device at all it may still come, and nothing is heard either way.
    void onMusicHeard(std::function<void()> heard) { m_heard = std::move(heard); }
    // Linear volume 0…1 of the music.
    virtual void setMusicVolume(double volume) = 0;
    virtual void stopMusic() = 0;
    // Plays `name` once, in place of the clip before it.
    virtual void playOnce(const QString& name) = 0;
    // Until this is called nothing is loaded, so that the first frame is not held up by the
    // sound system's start.
    virtual void allowLoading() {}

protected:
    void musicHeard()
    {
        if (m_heard)
            m_heard();
    }

private:
    std::function<void()> m_heard;
};

// The sound system's players (QMediaPlayer on a thread of their own), or the silent double where
// nobody can listen: on an offscreen or minimal display.
std::unique_ptr<StartupAudio> makeStartupAudio();
// The sound system's players, whatever the display; the sounds are "<name>.wav" resources.
std::unique_ptr<StartupAudio> makeMediaStartupAudio();

// Plays nothing and remembers what it was asked, for tests and offscreen drawings. The music is
// heard as soon as it starts, or, for a test that plays a slow sound system, when `hear()` says so.
class SilentStartupAudio final : public StartupAudio {
public:
    enum class Heard { AtOnce, WhenTold };
    explicit SilentStartupAudio(bool hasMusic = true, Heard heard = Heard::AtOnce) : m_hasMusic(hasMusic), m_heard(heard) {}

    bool startMusic(const QString& name) override;
    void setMusicVolume(double volume) override
    {
        m_volume = volume;
        m_volumes << volume;
    }
    void stopMusic() override { m_musicPlaying = false; }
    void playOnce(const QString& name) override { m_clips << name; }

    // The sound system now plays the music (if any is playing).
    void hear();

    bool musicPlaying() const { return m_musicPlaying; }
    const QString& music() const { return m_music; }
    double volume() const { return m_volume; }
    // Every volume set since the music started, in order.
    const QList<double>& volumes() const { return m_volumes; }
    const QStringList& clips() const { return m_clips; }

private:
    bool m_hasMusic;
    Heard m_heard;
    bool m_musicPlaying = false;
    QString m_music;
    double m_volume = 0;
    QList<double> m_volumes;
    QStringList m_clips;
};

} // namespace zd
