#pragma once

#include <QObject>
#include <QUrl>

// The start-up sounds' players on the sound system, made by the start-up sound library (which the
// program loads late) and living on a thread of their own.
namespace zd {

class StartupPlayers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void startMusic(const QUrl& url) = 0;
    virtual void setMusicVolume(double volume) = 0;
    virtual void stopMusic() = 0;
    virtual void playOnce(const QUrl& url) = 0;

signals:
    // The music's output has started: from here on what it plays reaches the sound server.
    void musicHeard();
};

} // namespace zd

#define ZD_STARTUP_SOUND_LIBRARY "zire-dozever-startup-sound"
#define ZD_STARTUP_SOUND_LIBRARY_ENTRY "zd_make_startup_players"
using MakeStartupPlayers = zd::StartupPlayers* (*)();
