#pragma once

#include <QWidget>

class QLabel;

namespace zd {

// A figure and its unit on one line, sharing a baseline; where the line is too narrow for both,
// the unit goes under the figure instead of either being cut.
class FigureLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int Gap = 5;

    FigureLine(QLabel* figure, QLabel* unit, QWidget* parent = nullptr);

    // True when the unit sits beside the figure at `width`.
    bool fitsOnOneLine(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_figure;
    QLabel* m_unit;
};

} // namespace zd
