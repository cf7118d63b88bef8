#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace zd {

// A plain button drawn as a capsule: an optional symbol and a text side by side (6 apart), on a
// fill and/or outline. Its accessible name is its text.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol; // a symbol name of the icon table; empty for none
        double symbolSize = 14;
        QFont font;
        QColor foreground;
        QColor fill = Qt::transparent;
        QColor stroke = Qt::transparent;
        double strokeWidth = 1;
        bool material = false; // the translucent material under the fill
        int padding = 14;      // left and right
        int height = 40;
    };

    CapsuleButton(const QString& text, Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace zd
