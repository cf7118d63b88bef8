#pragma once

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace zd {

// Four L-shaped corner marks with 13-point legs, in `accent` at 60 % opacity, 1.5 wide.
void drawCornerTicks(QPainter& painter, QSizeF size, const QColor& accent);

class CornerTicks : public QWidget {
    Q_OBJECT
public:
    explicit CornerTicks(QColor accent, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
};

} // namespace zd
