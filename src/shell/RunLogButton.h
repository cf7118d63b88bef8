#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QUrl>

#include <functional>
#include <optional>

namespace zd {

class ClampedText;
class Clock;

// What the window says after the run's log was asked for: nothing when the desktop opened it;
// otherwise why not, and where the log is when there is one, so it can be found by hand.
QString runLogNotice(const std::optional<QString>& logPath, bool opened);

// The sidebar's latest link event, made a button that opens this run's log in the desktop's
// viewer: the line shown is the log's last one, and the log holds every line before it. The
// button lies over the text and follows it; the text stays in its layout, so its height still
// follows the width it is given in one turn of the event loop. When the log cannot be opened, a
// notice under the line says so for a few seconds.
class RunLogButton : public QAbstractButton {
    Q_OBJECT
public:
    static QString accessibleNameText() { return tr("Open this run's log"); }
    // How far the button reaches around the text: room for the focus ring, drawn inside its edge.
    static constexpr QMargins RingRoom{4, 3, 4, 3};
    // How long the notice stays: long enough to read a path.
    static constexpr double NoticeSeconds = 8;
    // Opens a file with the desktop's handler of its type; false when nothing could.
    using Opener = std::function<bool(const QUrl&)>;

    // `text` must have the same parent as the button; the notice is for that parent's layout to
    // place.
    RunLogButton(ClampedText* text, Clock& clock);

    // How the log is opened; the desktop's handler unless a test says otherwise.
    void setOpener(Opener opener) { m_open = std::move(opener); }
    ClampedText* notice() const { return m_notice; }

    // Opens the run's log, when there is one; says in the notice when it could not.
    bool openRunLog();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void say(const QString& notice);

    ClampedText* m_text;
    ClampedText* m_notice;
    Clock& m_clock;
    Opener m_open;
    int m_noticeTurn = 0;
};

} // namespace zd
