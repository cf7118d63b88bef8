#pragma once

#include "link/LinkRecords.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>

class QGridLayout;

namespace zd {

class FileChip;

// How many columns of at least `minimum` wide, `spacing` apart, fit in `width`; at least one.
int adaptiveColumns(int width, int minimum = 170, int spacing = 10);

// The queued files as chips, in queue order, then the files still being hashed (all dropped after
// every queued file, since files join the queue in drop order), in a scrolling grid of adaptive
// columns.
class FilesGrid : public QScrollArea {
    Q_OBJECT
public:
    // `remove` is called with a chip's file id when its remove button is pressed.
    explicit FilesGrid(std::function<void(const QString&)> remove, QWidget* parent = nullptr);

    void setFiles(const QList<QueuedFile>& queue, const QList<HashingFile>& hashing);
    const QList<FileChip*>& chips() const { return m_chips; }
    int columns() const { return m_columns; }

signals:
    // The chips were made, removed or reordered.
    void chipsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChips();

    std::function<void(const QString&)> m_remove;
    QGridLayout* m_grid;
    QList<FileChip*> m_chips;
    int m_columns = 0;
};

} // namespace zd
