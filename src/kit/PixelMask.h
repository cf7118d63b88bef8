#pragma once

#include "FrameClock.h"

#include <QDateTime>
#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

namespace zd {

class Clock;

// The dark cover of 4-point cells that dissolves from the top rows to the bottom along a ragged
// front, as a function of its progress p (0 whole … 1 gone). Each cell's threshold depends only
// on its column and row, so the grid is worked out once per size and a frame only turns
// thresholds into opacities.
class PixelCover {
public:
    static constexpr double Pitch = 4.0;      // points from one cell to the next
    static constexpr double CellSide = 4.5;   // a little larger than the pitch, so cells overlap
    static constexpr double Corner = 14.0;    // the tile's corner radius the cover is clipped to
    static constexpr double SoftEdge = 0.04;  // progress over which a cell fades out
    static constexpr double MaxOpacity = 0.97;
    static QColor colour(); // at full opacity

    PixelCover() = default;
    explicit PixelCover(QSize size);

    QSize size() const { return m_size; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // The progress at which the cell dissolves: column jitter, a slope down the rows and noise.
    double threshold(int column, int row) const { return m_thresholds[std::size_t(row * m_columns + column)]; }
    double cellOpacity(int column, int row, double p) const;
    // A cell is clear once p has passed its threshold, and fades out just before.
    static double opacityAt(double threshold, double p);

    // The cover at progress `p` into `canvas`, which must be size() × `ratio` device pixels;
    // clipped to the rounded tile shape. Reuses the canvas's memory from frame to frame.
    void paint(QImage& canvas, double p, double ratio);
    // The same, into a canvas that paint() last drew (at the same ratio): only the pixels of the
    // cells whose opacity changed since are worked out again.
    void paintChanges(QImage& canvas, double p);
    // The first device row of the picture last painted where any cell still covers: the rows
    // above are clear.
    int firstCoveredRow() const;

private:
    struct Span {  // the one or two cells over a device pixel's centre along one axis
        int first;
        int second; // −1 where the pixel lies in one cell only
    };
    void prepareSpans(double ratio);
    // How much of device pixel (x, y) lies inside the rounded tile, whose corners have `radius`
    // (cornerRadius(), in device pixels).
    static double cornerCoverage(int x, int y, QSize device, double radius);
    double cornerRadius() const;
    // A device pixel's opacity, from the one or two cells over it along each axis.
    float pixelOpacity(const Span& columns, const Span& rows) const;

    QSize m_size;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<float> m_thresholds;
    // Per device-pixel layout for the ratio last painted at.
    double m_ratio = 0;
    std::vector<Span> m_columnSpans;
    std::vector<Span> m_rowSpans;
    std::vector<std::pair<int, int>> m_columnReach; // [from, to) in device pixels, per cell
    std::vector<std::pair<int, int>> m_rowReach;
    std::vector<float> m_cellOpacity;
    std::vector<float> m_pixelOpacity; // one device row
};

// The column jitter and cell noise of the cover, as free functions so their signs can be checked.
double pixelCoverJitter(int column);
double pixelCoverNoise(int column, int row);

// The cover as an overlay widget: lies over its parent's whole area, takes no pointer input, is
// brought forward every display frame while it dissolves (working out again only the cells that
// changed), and is hidden before `start` is set and once
// `duration` has passed since.
class PixelMask : public AnimatedWidget {
    Q_OBJECT
public:
    PixelMask(Clock& clock, QWidget* parent);

    void setStart(std::optional<QDateTime> start);
    const std::optional<QDateTime>& start() const { return m_start; }
    void setDuration(double seconds);
    double duration() const { return m_duration; }
    // Progress of the dissolve now: none while there is no start, else clamped to 0 from below.
    std::optional<double> progress() const;
    bool isDissolving() const;

    void advanceFrame() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // On the frame clock exactly while the cover dissolves where it can be seen.
    void followFrames();
    // Starts over: the next paint is of the whole cover.
    void repaintWhole();
    // The rows of the widget from the first one the picture on screen still covers.
    QRect coveredPart() const;

    Clock& m_clock;
    std::optional<QDateTime> m_start;
    double m_duration = 5.5;
    PixelCover m_cover;
    QImage m_canvas;
    // The progress of the latest frame, which every paint until the next one shows, and of the
    // picture in the canvas.
    std::optional<double> m_frameProgress;
    std::optional<double> m_canvasProgress;
};

} // namespace zd
