#include "FocusRing.h"

#include "ZuveTheme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace zd {

namespace {
constexpr double Width = 1.5;
constexpr double Inset = 1.5;

// Watches every focus change and mouse press of the application and remembers whether the focus
// came from the keyboard. One watcher for all controls, so none of them has to track it itself.
class FocusOrigin : public QObject {
public:
    using QObject::QObject;

    static FocusOrigin* instance;
    bool keyboard = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::MenuBarFocusReason:
                keyboard = true;
                break;
            case Qt::MouseFocusReason:
                keyboard = false;
                break;
            default: // moved by the program, or the window came back: as it was
                break;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            // A click on the focused control itself, or on something that takes no focus, hides
            // the ring too.
            if (keyboard && watched->isWidgetType()) {
                keyboard = false;
                if (QWidget* focus = QApplication::focusWidget())
                    focus->update();
            }
            break;
        default:
            break;
        }
        return false;
    }
};

FocusOrigin* FocusOrigin::instance = nullptr;

void watchFocusOrigin()
{
    if (FocusOrigin::instance || !QCoreApplication::instance())
        return;
    FocusOrigin::instance = new FocusOrigin(QCoreApplication::instance());
    QObject::connect(FocusOrigin::instance, &QObject::destroyed, [] { FocusOrigin::instance = nullptr; });
    QCoreApplication::instance()->installEventFilter(FocusOrigin::instance);
}
} // namespace

// From the application's start, before any control has taken the focus.
Q_COREAPP_STARTUP_FUNCTION(watchFocusOrigin)

bool showsFocusRing(const QWidget* widget)
{
    watchFocusOrigin();
    return widget->hasFocus() && FocusOrigin::instance && FocusOrigin::instance->keyboard;
}

void paintFocusRing(QPainter& painter, const QRectF& shape, double corner, const QColor& fill)
{
    const bool strongFill = fill.alphaF() > 0.5 && fill.lightnessF() > 0.45;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(strongFill ? QColor(Qt::white) : withOpacity(ZuveTheme::zuveBlue(), 0.95), Width));
    painter.setBrush(Qt::NoBrush);
    const double inset = Inset + Width / 2;
    painter.drawRoundedRect(shape.adjusted(inset, inset, -inset, -inset), std::max(0.0, corner - inset),
                            std::max(0.0, corner - inset));
    painter.restore();
}

} // namespace zd
