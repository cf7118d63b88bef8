#pragma once

#include <QAbstractButton>
#include <QMargins>

namespace zd {

class ClampedText;

// The sidebar's latest link event, made a button that opens this run's log in the desktop's
// viewer: the line shown is the log's last one, and the log holds every line before it. The
// button lies over the text and follows it; the text stays in its layout, so its height still
// follows the width it is given in one turn of the event loop.
class RunLogButton : public QAbstractButton {
    Q_OBJECT
public:
    static inline const QString AccessibleName = QStringLiteral("Open this run's log");
    // How far the button reaches around the text: room for the focus ring, drawn inside its edge.
    static constexpr QMargins RingRoom{4, 3, 4, 3};

    // `text` must have the same parent as the button.
    explicit RunLogButton(ClampedText* text);

    // Opens the run's log, when there is one, with the desktop's handler of its file type.
    static bool openRunLog();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    ClampedText* m_text;
};

} // namespace zd
