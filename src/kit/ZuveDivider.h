#pragma once

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace zd {

// A 1-point line across the width that fades in from the leading edge and out to the trailing one.
void drawDivider(QPainter& painter, QSizeF size);

class ZuveDivider : public QWidget {
    Q_OBJECT
public:
    explicit ZuveDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zd
