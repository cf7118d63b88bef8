#pragma once

#include "LiveDerived.h"
#include "LiveTile.h"
#include "LiveTelemetry.h"

#include <QTextLayout>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

namespace zd {

// The wide tile at the top of the dashboard: the assistant's conversation, newest line at the
// bottom, in a tile that glows with the feed's energy and floats gently. It starts translucent
// and turns solid once hardened.
class MindTile : public LiveTile {
    Q_OBJECT
public:
    static constexpr double Height = 162;
    static constexpr double HardenSeconds = 2.2;
    // How much larger the tile is drawn at full energy, about its centre.
    static constexpr double Growth = 0.012;

    explicit MindTile(QWidget* parent = nullptr);

    void setLines(QList<MindLine> lines);
    const QList<MindLine>& lines() const { return m_lines; }
    void setEnergy(const EasedLevel& energy);
    // Solid from `since` on (reached over 2.2 s), or translucent at once.
    void setHardened(bool hardened);
    bool hardened() const { return m_hardened; }

    void advanceFrame() override;

    // The look at a moment, for the painting and for tests.
    struct Look {
        double energy;
        double opacity;      // of the whole tile
        double fillOpacity;  // of the dark fill
        double borderOpacity;
        double glowOpacity;
        double glowRadius;
        double scale;        // about the tile's centre
    };
    Look lookAt(const QDateTime& now) const;

protected:
    QPointF floatOffset(double t) const override;
    // Nothing while the look stands still (the energy settles between most of the feed's ticks).
    QRegion changingRegion() const override;
    // Room for the tile at its largest.
    QMargins bleed(QSize home) const override;
    // The tile's inside, clear of its rounded corners and its border, which scale with the look.
    QRect solidArea() const override;
    void paintArea(QPainter& painter, const QRegion& region) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The glow takes the tile's look outside painting: a glow changed while the tile paints would
    // be repainted in a pass of its own, a window flush more, after the frame's.
    void followGlow();
    // The scale the tile's outline is drawn at for a look: a quarter of a pixel of growth at the
    // sides at a time.
    double paintedScale(const Look& look) const;
    // The scale its text is drawn at: a whole pixel of growth at the sides at a time. Text drawn
    // sharp at a new scale has every glyph made anew, which costs more than the rest of the face;
    // 16 points in from the sides, it stays within half a pixel of where the outline's scale
    // would put it.
    double textScale(const Look& look) const;
    // How far the outline is drawn out at each side, in quarter pixels.
    double paintedGrowth(const Look& look) const;
    // From the tile's own coordinates to the widget's, grown by `scale` about the tile's centre.
    QTransform tileTransform(double scale) const;
    // The lines and the title, at full strength, into their layers.
    void drawText(double scale);
    struct LaidOutLine {
        std::unique_ptr<QTextLayout> layout;
        double height = 0;
    };
    // The line at `index` laid out to `width`, kept until the lines or the width change: the text
    // is drawn again at each whole pixel of growth, and shaping it each time would cost more
    // than drawing it.
    const LaidOutLine& laidOutLine(qsizetype index, double width);
    // Whether two looks draw the same picture to the eye.
    bool sameLook(const Look& a, const Look& b) const;
    // The whole tile for `look` into m_face, on a thread of Qt's pool.
    void drawFace(const Look& look);

    QList<MindLine> m_lines;
    EasedLevel m_energy;
    bool m_hardened = false;
    QDateTime m_hardenedSince;
    QImage m_linesLayer; // the lines, drawn when they, the size or the text's scale change
    QRect m_linesArea;   // where the lines' layer lies in the tile
    QImage m_titleLayer; // the title, drawn with them; its strength follows the energy
    QRect m_titleArea;   // where the title's layer lies in the tile
    double m_textScale = 0; // the scale the text was drawn at; none yet when 0
    std::vector<LaidOutLine> m_laidOutLines; // by line, laid out as they are needed
    double m_laidOutWidth = 0;
    std::optional<Look> m_painted; // the look last painted
    QImage m_face;                 // the tile as drawn for m_faceLook, copied for each repaint
    std::optional<Look> m_faceLook;
};

} // namespace zd
