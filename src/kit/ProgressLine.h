#pragma once

#include <QColor>
#include <QWidget>

namespace zd {

// A linear progress bar: a faint track with the done part filled in its tint, the whole drawn at
// an opacity.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    ProgressLine(int height, QWidget* parent = nullptr);

    void setProgress(double value, const QColor& tint, double opacity = 1.0);
    double value() const { return m_value; }
    const QColor& tint() const { return m_tint; }
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0;
    QColor m_tint;
    double m_opacity = 1;
};

} // namespace zd
