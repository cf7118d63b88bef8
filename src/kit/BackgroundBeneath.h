#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace zd {

class ZuveBackground;

// Whether nothing but the window's animated background lies under `widget`: no sibling stacked
// below it or below any of its ancestors reaches it (a widget's own shadow aside, which paints
// around it), no graphics effect on the way up (a fade), and the widget is shown. Its ancestors
// are taken to paint nothing where it lies, as the program's containers do.
bool onlyBackgroundBeneath(const QWidget& widget, const ZuveBackground& background);

// Lets a widget that lies straight on the window's background paint that background itself
// while nothing else lies beneath it. Qt repaints a see-through widget together with every
// layer under it, from the window's background up through each container; an opaque one it
// repaints alone, and the layers under it are left out wherever it lies. The widget is opaque
// only while that holds, looked at again after every display frame and whenever the widget is
// shown or resized; otherwise it is see-through and paints as it did. Its own drawing, if any,
// comes over the background.
class BackgroundBeneath : public QObject {
    Q_OBJECT
public:
    explicit BackgroundBeneath(QWidget& widget);

    // Looks again at what lies under the widget.
    void followSurroundings();
    bool isSolid() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void backgroundChanged(const QRegion& region);

    QWidget& m_widget;
    QPointer<ZuveBackground> m_background;
};

} // namespace zd
