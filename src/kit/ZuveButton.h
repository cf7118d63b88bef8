#pragma once

#include "PaintCache.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace zd {

// How a ZuveButton looks: an optional symbol and a text side by side (`gap` apart) on a fill and/or
// outline, in a rounded rectangle of `corner` or, with a negative corner, a capsule.
struct ButtonStyle {
    QFont font;
    QColor foreground = Qt::white;
    QString symbol; // a symbol name of the icon table; empty for none
    double symbolSize = 14;
    double gap = 6; // between the symbol and the text
    QColor fill = Qt::transparent;
    QColor pressedFill; // invalid: the fill at 80 %, or the foreground at 12 % on a clear fill
    QColor stroke = Qt::transparent;
    double strokeWidth = 1;
    bool material = false; // the translucent material under the fill
    int padding = 14;      // left and right
    int height = 40;
    double corner = -1;    // negative: a capsule
    // Drawn in its own colours while disabled too, for a button whose owner picks a dimmed style
    // when it cannot be pressed and keeps the lit one while a press is merely under way.
    bool keepsColoursDisabled = false;
};

// The two styles of the platform's text buttons: "bordered", on a faint fill, and "prominent",
// filled with its tint; both 28 high with corners of 6.
ButtonStyle borderedButton(const QFont& font);
ButtonStyle prominentButton(const QFont& font, const QColor& tint, const QString& symbol = {});
// A capsule in a tile's colour: the label in `tint` on a faint fill of it, outlined by it. Dimmed,
// it is a white-grey label on a faint white fill with only a trace of the tint's outline. It keeps
// these colours while disabled.
ButtonStyle tintedCapsuleButton(const QFont& font, const QColor& tint, const QString& symbol = {}, bool dimmed = false);

// The kit's text button. A disabled one is drawn greyed unless its style keeps its colours; Return
// and Enter press it as Space does. Its accessible name is its text.
class ZuveButton : public QAbstractButton {
    Q_OBJECT
public:
    ZuveButton(const QString& text, ButtonStyle style, QWidget* parent = nullptr);

    // Changes the text (and with it the accessible name and the size the button asks for).
    void setLabel(const QString& text);
    const ButtonStyle& style() const { return m_style; }
    void setStyle(ButtonStyle style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintFace(QPainter& painter);

    ButtonStyle m_style;
    PaintCache m_picture;
};

} // namespace zd
