#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace zd {

class VoiceManager;
class ZuveButton;

// Covers the window until the microphone and speech recognition may be used: explains why they
// are needed and lets the user ask for them, open the sound settings, or check again. Asks once
// when first shown, and checks again whenever the program becomes the active one.
class PermissionGate : public QWidget {
    Q_OBJECT
public:
    // `openSettings` starts the desktop's sound settings (replaced by tests).
    explicit PermissionGate(VoiceManager& voice, QWidget* parent = nullptr, std::function<void()> openSettings = {});

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    VoiceManager& m_voice;
    std::function<void()> m_openSettings;
    QLabel* m_message;
    QList<ZuveButton*> m_buttons; // one per title the gate can show, hidden when not shown
    bool m_asked = false;
};

// The voice manager's turn at a glance: idle, listening (its dot flickering with the microphone
// level) or speaking. Not interactive.
class ListeningPill : public QWidget {
    Q_OBJECT
public:
    explicit ListeningPill(VoiceManager& voice, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stateChanged();
    QRect dotRect() const;

    VoiceManager& m_voice;
};

QWidget* makeLockButton(std::function<void()> action, QWidget* parent = nullptr);
QWidget* makeSeverButton(std::function<void()> action, QWidget* parent = nullptr);

} // namespace zd
