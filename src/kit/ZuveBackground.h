#pragma once

#include "BackgroundRenderer.h"
#include "FrameClock.h"

namespace zd {

// The animated scene behind every screen, redrawn 30 times a second while on screen; its time t
// counts the seconds since the widget was made.
class ZuveBackground : public AnimatedWidget {
    Q_OBJECT
public:
    static constexpr int Rate = 30;

    explicit ZuveBackground(double energy = 0.5, QWidget* parent = nullptr);

    double energy() const { return m_energy; }
    void setEnergy(double energy) { m_energy = energy; }
    double t() const { return elapsed(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_energy;
    background::BackgroundRenderer m_renderer;
};

} // namespace zd
