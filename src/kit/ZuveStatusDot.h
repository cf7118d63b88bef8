#pragma once

#include "FrameClock.h"

#include <QColor>

namespace zd {

// How a status dot looks at one moment: its scale about the centre and its glow radius.
struct DotLook {
    double scale;
    double glow;
};

// A pulsing dot breathes between (1.0, 3) and (1.15, 8) over 1.1 s each way, starting at the
// first when it comes on screen; a dot that does not pulse stays at the first.
DotLook statusDotLook(bool pulses, double secondsShown);
// How far into its breath the dot is (0 at rest, 1 at its fullest), and its look there.
double statusDotBreath(bool pulses, double secondsShown);
DotLook statusDotLookAt(double breath);

// A filled 8 × 8 dot with a glow. The widget is larger than the dot by GlowMargin on every side,
// room for the widest glow (8 around the dot at its largest scale) so that it fades out before the
// widget's edge; layouts around it subtract that margin from their spacing.
class ZuveStatusDot : public AnimatedWidget {
    Q_OBJECT
public:
    static constexpr int Diameter = 8;
    static constexpr int GlowMargin = 9;
    static constexpr int Side = Diameter + 2 * GlowMargin;
    // Breathing this slow looks the same at 30 frames a second, and on the background's frames
    // the dot is repainted in the same pass as the scene behind it.
    static constexpr int Rate = 30;

    explicit ZuveStatusDot(QColor colour, bool pulses, QWidget* parent = nullptr);

    const QColor& colour() const { return m_colour; }
    bool pulses() const { return m_pulses; }
    void setColour(const QColor& colour);
    // A change starts the breathing afresh.
    void setPulses(bool pulses);

    DotLook look() const { return statusDotLook(m_pulses, elapsed()); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    bool m_pulses;
};

} // namespace zd
