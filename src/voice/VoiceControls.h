#pragma once

#include "kit/PaintCache.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace zd {

class VoiceCaption;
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
// level), speaking, no microphone, or the microphone switched off. Not interactive; its accessible
// name is its label and its description says the same in a sentence.
class ListeningPill : public QWidget {
    Q_OBJECT
public:
    explicit ListeningPill(VoiceManager& voice, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // As wide as its longest label makes it, whatever it says now.
    int widestWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stateChanged();
    QRect dotRect() const;
    int widthFor(const QString& label) const;

    VoiceManager& m_voice;
};

// The user's microphone switch, a round button beside the pill: pressed, it turns the voice off
// (the microphone is closed) or on again (the microphone is tried anew). Checked while on.
class MicToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit MicToggle(VoiceManager& voice, QWidget* parent = nullptr);

    // A little under the pill's height: the top row is shared with the clocks and the status chip.
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    VoiceManager& m_voice;
};

// One line under the controls: why there is no microphone, or else what is being heard and the
// question as sent, fading a few seconds after its last change. Plain text, shortened to fit.
// Its accessible name is the whole line.
class VoiceStatusLine : public QWidget {
    Q_OBJECT
public:
    VoiceStatusLine(VoiceManager& voice, VoiceCaption& caption, QWidget* parent = nullptr);

    // The line as shown now, before shortening.
    QString text() const;
    QSize sizeHint() const override;

signals:
    // The line appeared, changed or went: its owner may need to make room for it.
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    VoiceManager& m_voice;
    VoiceCaption& m_caption;
    PaintCache m_picture;
};

QWidget* makeLockButton(std::function<void()> action, QWidget* parent = nullptr);
QWidget* makeSeverButton(std::function<void()> action, QWidget* parent = nullptr);

} // namespace zd
