// The start-up sounds through Qt Multimedia. Opening the sound system (GStreamer, PulseAudio or
// PipeWire) takes from half a second to several seconds here, so the players live on a thread of
// their own and the screen only posts them what to do, in order. The players come from the
// start-up sound library, loaded once loading is allowed.
#include "StartupAudio.h"
#include "StartupPlayers.h"

#include "core/LateLibrary.h"

#include "kit/Resources.h"

#include <QCoreApplication>
#include <QGuiApplication>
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
            post([url = *url](StartupPlayers& p) { p.startMusic(url); });
        return url.has_value();
    }
    void setMusicVolume(double volume) override
    {
        post([volume](StartupPlayers& p) { p.setMusicVolume(volume); });
    }
    void stopMusic() override
    {
        post([](StartupPlayers& p) { p.stopMusic(); });
    }
    void playOnce(const QString& name) override
    {
        if (const auto url = soundUrl(name))
            post([url = *url](StartupPlayers& p) { p.playOnce(url); });
    }
    void allowLoading() override
    {
        if (m_loadingAllowed)
            return;
        m_loadingAllowed = true;
        m_library.whenLoaded(this, [this](bool) {
            const auto makePlayers = reinterpret_cast<MakeStartupPlayers>(m_library.resolve(ZD_STARTUP_SOUND_LIBRARY_ENTRY));
            // Without the library the start-up stays silent; its timing does not change.
            if (makePlayers) {
                m_players = makePlayers();
                connect(m_players, &StartupPlayers::musicHeard, this, [this] { musicHeard(); });
                m_players->moveToThread(&audioThread());
                for (auto& command : m_waiting)
                    post(std::move(command));
            }
            m_waiting.clear();
            m_silent = !m_players;
        });
    }

private:
    using Command = std::function<void(StartupPlayers&)>;

    void post(Command command)
    {
        if (!m_players) {
            if (!m_silent)
                m_waiting.push_back(std::move(command));
            return;
        }
        QMetaObject::invokeMethod(m_players, [players = m_players, command = std::move(command)] { command(*players); });
    }

    LateLibrary m_library{QStringLiteral(ZD_STARTUP_SOUND_LIBRARY)};
    bool m_loadingAllowed = false;
    bool m_silent = false;
    std::vector<Command> m_waiting;
    StartupPlayers* m_players = nullptr;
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

