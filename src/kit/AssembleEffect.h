#pragma once

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <optional>

class QWidget;

namespace zd {

class Clock;
class FrameClock;
class PixelMask;

// Where a tile of an assembling group is thrown before it flies home: 170 to 319 points out,
// along a golden-angle spiral so that neighbouring slots leave in different directions.
QPointF assemblePull(int index);

// One tile's motion, made of the moments at which its steps happened; everything it shows at a
// given time is a function of these, so any moment can be drawn again.
struct AssembleMotion {
    static constexpr double FadeSeconds = 1.6;
    static constexpr double SpringResponse = 1.9;
    static constexpr double SpringDamping = 0.92;

    QPointF pull;
    std::optional<QDateTime> started;   // the cover's dissolve began (none while waiting)
    std::optional<QDateTime> fadeBegan; // the tile began to appear (kept when started again)
    std::optional<QDateTime> orderedAt; // the spring home began (none while displaced)

    // 0 while waiting, then easing in to 1.
    double opacity(const QDateTime& now) const;
    // The displacement from the tile's laid-out place: `pull` until the spring takes it home.
    QPointF offset(const QDateTime& now) const;
    // Fading in or springing home: the tile changes from frame to frame.
    bool isMoving(const QDateTime& now) const;
    // How long the spring takes until the tile is within half a point of home.
    double springSeconds() const;
};

// Makes one tile of a group build itself on screen: the tile vanishes and is thrown out from its
// place, fades in at its own staggered moment under a dark pixel cover that dissolves from top to
// bottom, and once every tile of the group has dissolved in, all of them spring home together.
// While they fly, earlier slots sit above later ones.
//
// The effect belongs to its tile (a child object), moves the tile from the place its layout gives
// it without reparenting it, owns the graphics effect of the tile (and of its ShadowBehind) while
// the tile is not fully opaque, and lays a PixelMask child over it. Tiles that fly over one another must share a parent widget
// for their stacking order to matter. Timers are never cancelled: a replay while an earlier run is
// pending lets the earlier steps happen too, as the tiles of the group expect; none outlives the
// tile.
class AssembleEffect : public QObject {
    Q_OBJECT
public:
    static constexpr double Duration = 5.5; // seconds the pixel cover takes to dissolve
    static constexpr double Stagger = 0.85; // seconds between consecutive slots

    AssembleEffect(Clock& clock, QWidget& tile, int index, int count);

    // Starts the effect again from the beginning; it also runs by itself when the tile is first
    // shown.
    void run();

    int index() const { return m_index; }
    int count() const { return m_count; }
    QWidget& tile() const { return m_tile; }
    PixelMask& mask() const { return *m_mask; }
    const AssembleMotion& motion() const { return m_motion; }

    // Seconds from run() to the tile's fade-in, and to the group's spring home.
    double fadeInDelay() const { return Stagger * m_index; }
    double homeDelay() const { return Stagger * m_count + Duration + 0.4; }

    bool isStarted() const { return m_motion.started.has_value(); }
    bool isOrdered() const { return m_motion.orderedAt.has_value(); }
    // Stacking order among the group: higher is above.
    int zIndex() const { return isOrdered() ? 0 : m_count - m_index; }
    // The place the tile's layout gave it.
    QPoint home() const { return m_home; }
    QPointF offset() const;
    double opacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeIn();
    void goHome();
    // Puts the tile where and how the motion says it is now.
    void apply();
    void place();
    void applyOpacity(double opacity);
    void restack();
    void followFrames();

    Clock& m_clock;
    QWidget& m_tile;
    int m_index;
    int m_count;
    AssembleMotion m_motion;
    PixelMask* m_mask;
    QWidget* m_pacer; // keeps the frame clock running while the tile moves
    QPoint m_home;
    std::optional<QPoint> m_placedAt;
    bool m_hasRun = false;
    QPointer<FrameClock> m_frames; // the frame clock followed while moving
    bool m_onFrames = false;
};

} // namespace zd
