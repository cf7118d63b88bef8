#pragma once

#include <QAbstractButton>

namespace zd {

class ClampedText;

// The sidebar's latest link event, as a button that opens this run's log in the desktop's viewer:
// the line shown is the log's last one, and the log holds every line before it.
class RunLogButton : public QAbstractButton {
    Q_OBJECT
public:
    static inline const QString AccessibleName = QStringLiteral("Open this run's log");

    explicit RunLogButton(ClampedText* text, QWidget* parent = nullptr);

    // Opens the run's log, when there is one, with the desktop's handler of its file type.
    static bool openRunLog();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ClampedText* m_text;
};

} // namespace zd
