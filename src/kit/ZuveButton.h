#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace zd {

// How a ZuveButton looks: an optional symbol and a text side by side (6 apart) on a fill and/or
// outline, in a rounded rectangle of `corner` or, with a negative corner, a capsule.
struct ButtonStyle {
    QFont font;
    QColor foreground = Qt::white;
    QString symbol; // a symbol name of the icon table; empty for none
    double symbolSize = 14;
    QColor fill = Qt::transparent;
    QColor pressedFill; // invalid: the fill at 80 %, or the foreground at 12 % on a clear fill
    QColor stroke = Qt::transparent;
    double strokeWidth = 1;
    bool material = false; // the translucent material under the fill
    int padding = 14;      // left and right
    int height = 40;
    double corner = -1;    // negative: a capsule
};

// The two styles of the platform's text buttons: "bordered", on a faint fill, and "prominent",
// filled with its tint; both 28 high with corners of 6.
ButtonStyle borderedButton(const QFont& font);
ButtonStyle prominentButton(const QFont& font, const QColor& tint, const QString& symbol = {});

// The kit's text button. A disabled one is drawn greyed whatever its style; Return and Enter
// press it as Space does. Its accessible name is its text.
class ZuveButton : public QAbstractButton {
    Q_OBJECT
public:
    ZuveButton(const QString& text, ButtonStyle style, QWidget* parent = nullptr);

    // Changes the text (and with it the accessible name and the size the button asks for).
    void setLabel(const QString& text);
    const ButtonStyle& style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ButtonStyle m_style;
};

} // namespace zd
