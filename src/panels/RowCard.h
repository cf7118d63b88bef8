#pragma once

#include "kit/PaintCache.h"

#include <QWidget>

namespace zd {

// The card each row of a panel sits on: a rounded rectangle of corner 12 filled with white at
// `fillOpacity` and outlined 1 point in panelStroke, its content padded `horizontal` and
// `vertical`.
class RowCard : public QWidget {
    Q_OBJECT
public:
    RowCard(double fillOpacity, int horizontal, int vertical, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fillOpacity;
    PaintCache m_cache;
};

} // namespace zd
