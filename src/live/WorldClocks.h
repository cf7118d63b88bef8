#pragma once

#include "kit/PaintCache.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

namespace zd {

class Clock;

struct ClockZone {
    QString city;
    QString timeZone; // an IANA identifier
};

// The time of day at `now` in the named zone as "HH:mm:ss"; the system's zone when the name is
// unknown.
QString clockCellTime(const QString& timeZone, const QDateTime& now);

// One city clock: the city's name over its time in dot-matrix digits, on a dark rounded cell.
class ClockCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 114;
    static constexpr int Height = 44;

    ClockCell(QString city, QString timeZone, QDateTime now, QWidget* parent = nullptr);

    const QString& city() const { return m_city; }
    QString timeText() const { return clockCellTime(m_timeZone, m_now); }
    void setNow(const QDateTime& now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFace(QPainter& painter) const;

    QString m_city;
    QString m_timeZone;
    QDateTime m_now;
    PaintCache m_cache;
};

// A row of city clocks, 8 apart, brought up to date once a second. Where the window is short of
// room, the row is told how many to show (the first ones), how wide and how far apart.
class WorldClocks : public QWidget {
    Q_OBJECT
public:
    WorldClocks(QList<ClockZone> zones, Clock& clock, QWidget* parent = nullptr);

    const QList<ClockCell*>& cells() const { return m_cells; }

    void arrange(int count, int cellWidth, int spacing);
    int shownCount() const { return m_count; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void tick();

    Clock& m_clock;
    QList<ClockCell*> m_cells;
    int m_count;
    int m_cellWidth = ClockCell::Width;
    int m_spacing = 8;
};

} // namespace zd
