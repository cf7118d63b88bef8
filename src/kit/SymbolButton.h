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
    void keyPressEvent(QKeyEvent* event) override;

private:
    Look m_look;
    double m_opacity = 1;
};

} // namespace zd
