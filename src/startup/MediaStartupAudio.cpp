// The start-up sounds through Qt Multimedia. Opening the sound system (GStreamer, PulseAudio or
// PipeWire) takes from half a second to several seconds here, so the players live on a thread of
// their own and the screen only posts them what to do, in order.
//
// The music loops through QSoundEffect, which holds the decoded sound in memory and wraps from
// its last sample to its first while filling the sound server's buffer: no seam. QMediaPlayer
// loops by seeking GStreamer back to the start at the end of the media, which the listener hears
// as 110 to 160 ms of silence at every loop point.
#include "StartupAudio.h"

#include "kit/Resources.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace zd {

namespace {

constexpr char SoundExtension[] = "wav";

std::optional<QUrl> soundUrl(const QString& name)
{
    const auto path = resourcePath(name, QString::fromLatin1(SoundExtension));
    return path ? std::optional(QUrl::fromLocalFile(*path)) : std::nullopt;
}

QThread*& audioThreadSlot()
{
    static QThread* thread = nullptr;
    return thread;
}

void stopAudioThread()
{
    QThread*& thread = audioThreadSlot();
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
}

// One thread for the whole run: the sound system's global state is made on it once and kept.
QThread& audioThread()
{
    QThread*& thread = audioThreadSlot();
    if (!thread) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("startup audio"));
        thread->start(QThread::LowPriority);
        qAddPostRoutine(stopAudioThread);
    }
    return *thread;
}

// The players, on the audio thread; made on the first command.
class Players : public QObject {
    Q_OBJECT
public:
    void startMusic(const QUrl& url)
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
    void setMusicVolume(double volume)
    {
        if (m_music)
            m_music->setVolume(float(volume));
    }
    void stopMusic()
    {
        if (m_music)
            m_music->stop();
    }
    void playOnce(const QUrl& url)
    {
        QMediaPlayer& player = clip();
        player.stop();
        player.setSource(url);
        player.play();
    }

signals:
    // The music's output has started: from here on what it plays reaches the sound server.
    void musicHeard();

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

class MediaStartupAudio final : public QObject, public StartupAudio {
public:
    ~MediaStartupAudio() override
    {
        if (m_players)
            QMetaObject::invokeMethod(m_players, [players = m_players] {
                delete players;
            });
    }

    bool startMusic(const QString& name) override
    {
        const auto url = soundUrl(name);
        if (url)
            post([url = *url](Players& p) { p.startMusic(url); });
        return url.has_value();
    }
    void setMusicVolume(double volume) override
    {
        post([volume](Players& p) { p.setMusicVolume(volume); });
    }
    void stopMusic() override
    {
        post([](Players& p) { p.stopMusic(); });
    }
    void playOnce(const QString& name) override
    {
        if (const auto url = soundUrl(name))
            post([url = *url](Players& p) { p.playOnce(url); });
    }
    void allowLoading() override
    {
        if (m_loadingAllowed)
            return;
        m_loadingAllowed = true;
        for (auto& command : m_waiting)
            post(std::move(command));
        m_waiting.clear();
    }

private:
    using Command = std::function<void(Players&)>;

    void post(Command command)
    {
        if (!m_loadingAllowed) {
            m_waiting.push_back(std::move(command));
            return;
        }
        if (!m_players) {
            m_players = new Players;
            connect(m_players, &Players::musicHeard, this, [this] { musicHeard(); });
            m_players->moveToThread(&audioThread());
        }
        QMetaObject::invokeMethod(m_players, [players = m_players, command = std::move(command)] { command(*players); });
    }

    bool m_loadingAllowed = false;
    std::vector<Command> m_waiting;
    Players* m_players = nullptr;
};

} // namespace

std::unique_ptr<StartupAudio> makeStartupAudio()
{
    const QString platform = QGuiApplication::platformName();
    // Drawn without a display (tests, snapshots), nobody is there to listen.
    if (platform == u"offscreen" || platform == u"minimal")
        return std::make_unique<SilentStartupAudio>();
    return makeMediaStartupAudio();
}

std::unique_ptr<StartupAudio> makeMediaStartupAudio()
{
    return std::make_unique<MediaStartupAudio>();
}

} // namespace zd

#include "MediaStartupAudio.moc"
