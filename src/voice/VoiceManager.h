#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zd {

class BluetoothManager;

enum class ZuvePermState { Unknown, Requesting, Granted, Denied };

// PLACEHOLDER until the voice conversation is built: reports the permissions as granted, is not
// locked, and listens to nobody. Only lock() and the settable properties act, so that the window's
// lock and unlock flow can be used. The real model replaces this file.
class VoiceManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(zd::ZuvePermState permState READ permState NOTIFY permStateChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(bool speaking READ speaking NOTIFY speakingChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString replyText READ replyText WRITE setReplyText NOTIFY replyTextChanged)

public:
    explicit VoiceManager(QObject* parent = nullptr);

    QPointer<BluetoothManager> bt;

    ZuvePermState permState() const { return m_permState; }
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool listening() const { return false; }
    bool speaking() const { return false; }
    double level() const { return 0; }
    const QString& replyText() const { return m_replyText; }
    void setReplyText(const QString& text);

    void requestPermissionsEarly() {}
    void recheckPermissions() {}
    void activate(bool greet);
    void lock();
    void playVoiceData(const QByteArray& data);

signals:
    void permStateChanged();
    void lockedChanged();
    void listeningChanged();
    void speakingChanged();
    void levelChanged();
    void replyTextChanged();

private:
    ZuvePermState m_permState = ZuvePermState::Granted;
    bool m_locked = false;
    QString m_replyText;
};

} // namespace zd
