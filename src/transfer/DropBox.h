#pragma once

#include "link/LinkRecords.h"
#include "kit/PaintCache.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace zd {

class FilesGrid;

// The prompt of the empty drop box: the tray symbol and "Drop files here", or, while files hover,
// the glowing filled tray and "Release to add".
class DropPromptView : public QWidget {
    Q_OBJECT
public:
    explicit DropPromptView(QWidget* parent = nullptr);
    void setTargeted(bool targeted);
    QLabel* symbol() const { return m_symbol; }
    QLabel* text() const { return m_text; }

private:
    QLabel* m_symbol;
    QLabel* m_text;
};

// Where files are dropped: a panel that shows the prompt while the queue is empty and the chips
// once it is not, outlined dashed while empty and in the accent while a drag of files hovers.
// A drop hands on its local files in their order, in one go; one that adds nothing says so for a
// few seconds. It takes the keyboard focus in its place in the tab order.
class DropBox : public QWidget {
    Q_OBJECT
public:
    explicit DropBox(QWidget* parent = nullptr);

    // The queued files, then the files still being hashed.
    void setFiles(const QList<QueuedFile>& queue, const QList<HashingFile>& hashing);
    bool isTargeted() const { return m_targeted; }
    bool queueEmpty() const { return m_queueEmpty; }

    DropPromptView* prompt() const { return m_prompt; }
    FilesGrid* grid() const { return m_grid; }
    // The brief note after a drop that added nothing; hidden otherwise.
    QLabel* note() const { return m_note; }

    // How long the note stays.
    static constexpr double NoteSeconds = 3.0;

    // After a drop: how many files it added to the queue (none: the note says so).
    void showDropResult(qsizetype added);

signals:
    void targetedChanged(bool targeted);
    // The local files of a drop, in their order.
    void filesDropped(const QList<QUrl>& files);
    // A chip's remove button was pressed.
    void removeRequested(const QString& id);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTargeted(bool targeted);
    void showNote(const QString& text);
    void paintBox(QPainter& painter, bool ring);

    bool m_targeted = false;
    bool m_queueEmpty = true;
    // The dashed outline without a focus ring, made for the outline it shows (targeted, queue
    // empty): the background moving under the box repaints it often, and dashes cost a stroke each.
    PaintCache m_picture;
    QStackedLayout* m_pages;
    DropPromptView* m_prompt;
    FilesGrid* m_grid;
    QLabel* m_note;
    int m_noteShown = 0; // counts the notes, so that an older one's time-out leaves a newer one be
};

} // namespace zd
