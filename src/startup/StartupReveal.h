#pragma once

#include "RevealSequence.h"

#include "kit/FrameClock.h"

#include <QAbstractButton>
#include <QImage>

#include <array>
#include <functional>
#include <memory>

namespace zd {

class BluetoothManager;
class PuckCard;
class ZuveButton;
class StartupAudio;

// The full-window start-up screen: the brand mark wiped in on black under a typewriter header,
// the discovered pucks as cards around it to choose from, then the staged connection, voice
// authentication and welcome, until it fades out and calls `onDone`. While it looks for pucks it
// says why Bluetooth cannot be used or that none was found, and offers "Continue without a puck".
// What happens when lives in RevealSequence; this widget draws it and passes the user's choices on.
class StartupReveal : public AnimatedWidget {
    Q_OBJECT
public:
    StartupReveal(BluetoothManager& bt, std::function<void()> onDone, QWidget* parent = nullptr);
    StartupReveal(BluetoothManager& bt, std::function<void()> onDone, std::unique_ptr<StartupAudio> audio,
                  QWidget* parent = nullptr);
    ~StartupReveal() override;

    RevealSequence& sequence() { return *m_sequence; }
    // The cards on screen, in the order of the live list.
    QList<PuckCard*> cards() const;
    // Where card k sits: its place on the ring, kept inside the window.
    QRect cardGeometry(int k) const;
    // The control to go on without a puck, while it is shown; null otherwise.
    QAbstractButton* continueControl() const;

    void advanceFrame() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncCards();
    void syncContinue();
    // What a screen reader reads for the screen: the header's whole words.
    void syncDescription();
    // What moves in this frame; the whole screen while it fades.
    QRegion movingRegion() const;

    std::unique_ptr<StartupAudio> m_audio;
    std::unique_ptr<RevealSequence> m_sequence;
    std::array<PuckCard*, reveal::MaxCards> m_cards{};
    ZuveButton* m_continue = nullptr;
    bool m_painted = false;
};

} // namespace zd
