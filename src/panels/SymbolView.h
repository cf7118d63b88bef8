#pragma once

#include <QColor>
#include <QWidget>

namespace zd {

// A symbol of the icon table drawn in a square of its size, in a colour that may change. With
// an underlay colour, a disc of that colour shows through the symbol's cut-out parts (the check
// inside a seal), as the platform's two-tone symbols draw.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& symbol, double size, QColor colour, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    const QColor& colour() const { return m_colour; }
    void setUnderlay(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
    QColor m_colour;
    QColor m_underlay = Qt::transparent;
};

} // namespace zd
