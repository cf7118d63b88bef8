#pragma once

#include <QScrollArea>

class QBoxLayout;
class QVBoxLayout;

namespace zd {

// The page every information panel is: a header (the section's title over a subtitle, and an
// optional control on the right), then the panel's content top-aligned, all of it scrolling when
// the window is too short to show it whole.
class PanelPage : public QScrollArea {
    Q_OBJECT
public:
    PanelPage(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // The page's content widget, parent of what goes into `column()`.
    QWidget* content() const { return widget(); }
    // Where the panel's pieces go, top to bottom, under the header.
    QVBoxLayout* column() const { return m_column; }
    // Puts `control` at the header's right, level with the subtitle.
    void setHeaderControl(QWidget* control);

    QSize sizeHint() const override;

private:
    QVBoxLayout* m_column;
    QBoxLayout* m_header;
};

} // namespace zd
