#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zd {

class BluetoothManager;

// PLACEHOLDERS until the start-up reveal, the lock screen and the disconnect vault are built; the
// constructors are the ones the window uses.

// Lists the discovered pucks: choosing one selects and connects it and finishes; "Continue"
// finishes without one.
class StartupReveal : public QWidget {
    Q_OBJECT
public:
    StartupReveal(BluetoothManager& bt, std::function<void()> onDone, QWidget* parent = nullptr);

private:
    void showDevices();

    BluetoothManager& m_bt;
    std::function<void()> m_onDone;
    QVBoxLayout* m_devices;
};

// Says that the microphone and speaker are off; its one button unlocks.
class LockScreen : public QWidget {
    Q_OBJECT
public:
    explicit LockScreen(std::function<void()> onUnlock, QWidget* parent = nullptr);
};

// Says that the link is severed and closes by itself 3.2 s after it comes on screen.
class DisconnectVault : public QWidget {
    Q_OBJECT
public:
    explicit DisconnectVault(std::function<void()> onClosed, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> m_onClosed;
};

} // namespace zd
