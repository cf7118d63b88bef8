#pragma once

#include "link/LinkRecords.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace zd {

class BluetoothManager;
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
// A drop queues its local files in their order with one enqueue() call.
class DropBox : public QWidget {
    Q_OBJECT
public:
    explicit DropBox(BluetoothManager& bt, QWidget* parent = nullptr);

    // The queued files, then the files still being hashed.
    void setFiles(const QList<QueuedFile>& queue, const QList<HashingFile>& hashing);
    bool isTargeted() const { return m_targeted; }
    bool queueEmpty() const { return m_queueEmpty; }

    DropPromptView* prompt() const { return m_prompt; }
    FilesGrid* grid() const { return m_grid; }

signals:
    void targetedChanged(bool targeted);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTargeted(bool targeted);

    BluetoothManager& m_bt;
    bool m_targeted = false;
    bool m_queueEmpty = true;
    QStackedLayout* m_pages;
    DropPromptView* m_prompt;
    FilesGrid* m_grid;
};

} // namespace zd
