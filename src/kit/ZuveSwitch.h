#pragma once

#include <QAbstractButton>
#include <QColor>

namespace zd {

// The platform's on/off switch: a capsule track, filled with its tint while on, and a round white
// knob at the end that says which. Space (and Return) flips it; assistive technology reads it as
// a check box with its state, under the accessible name the row it sits in gives it (its label
// is never painted).
class ZuveSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int TrackWidth = 38;
    static constexpr int TrackHeight = 22;

    explicit ZuveSwitch(const QString& accessibleName, QColor tint, QWidget* parent = nullptr);

    // Room around the track for the focus ring.
    QSize sizeHint() const override { return {TrackWidth + 6, TrackHeight + 6}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The track and the knob within `bounds` for a switch that is `on`.
    static QRectF trackRect(const QRectF& bounds);
    static QRectF knobRect(const QRectF& bounds, bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor m_tint;
};

} // namespace zd
