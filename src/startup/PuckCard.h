#pragma once

#include "RevealLook.h"

#include <QAbstractButton>

namespace zd {

// One discovered puck on the start-up screen: its picture (the light finish for a pearl) with a
// glow in its accent, its name and its signal, or "SYNCING…" once chosen. Pressing it (click,
// Space or Return) chooses it; assistive technology reads the puck's name and signal.
class PuckCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double Picture = 110;
    // Room around the label stack for the glow.
    static constexpr double Margin = 30;

    explicit PuckCard(QWidget* parent = nullptr);

    void setPuck(const reveal::DetectedPuck& puck);
    const reveal::DetectedPuck& puck() const { return m_puck; }
    void setState(reveal::CardState state);
    reveal::CardState state() const { return m_state; }
    // The card's own fade, multiplied with the screen's.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

    // The card's size; its centre is the centre of its label stack.
    static QSize cardSize();
    // The accent: white for a pearl, amber otherwise.
    static QColor accent(const reveal::DetectedPuck& puck);
    // Where the name and the status line are written, in the card's coordinates.
    static QRect textArea();
    // The status line under the name.
    static QString statusText(const reveal::DetectedPuck& puck, reveal::CardState state);

    QSize sizeHint() const override { return cardSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    reveal::DetectedPuck m_puck;
    reveal::CardState m_state = reveal::CardState::Selectable;
    double m_opacity = 1;
};

} // namespace zd
