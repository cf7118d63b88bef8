#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace zd {

// A plain button that is only a symbol (the rescan arrow, a chip's remove cross), centred in a
// fixed frame. Its accessible name says what it does.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        double size;
        QFont::Weight weight = QFont::Normal;
        QColor colour;
        QSize frame;
    };
    SymbolButton(const QString& accessibleName, Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_look.frame; }
    // Drawn at this opacity, whether enabled or not.
    void setDrawnOpacity(double opacity);
    double drawnOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    double m_opacity = 1;
};

// A text button on a rounded rectangle: "bordered" on a faint fill, or "prominent" filled with
// its tint, with an optional symbol before the text. A disabled one is drawn greyed. Its
// accessible name is its text.
class LabelButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QString symbol;            // empty for none
        QColor tint = Qt::transparent; // transparent: the bordered look
    };
    LabelButton(const QString& text, Look look, QWidget* parent = nullptr);

    void setLabel(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace zd
