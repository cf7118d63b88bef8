/*
 * Keeps a scrolling grid of file chips in step with the queued and hashing file lists. setFiles
 * reuses chips by file id, makes the missing ones, hides and later deletes the ones gone, then
 * hands each chip its record by position: queued files first, then hashing ones. placeChips lays
 * the chips out row by row over as many columns as fit the viewport, and resizeEvent calls it
 * again only when that count changes. If the focus sat in a chip that was removed, it moves to the
 * chip now at that index, else to the last chip, else to the parent widget.
 */
#include "FilesGrid.h"

#include "FileChip.h"

#include "kit/SeeThroughScroll.h"
#include "kit/SymbolButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace zd {

namespace {
constexpr int Margin = 14;
constexpr int Spacing = 10;
constexpr int MinimumChipWidth = 170;
} // namespace

// Adding one spacing to the width allows for n columns needing only n-1 gaps. For example, width
// 560 gives (560+10)/(170+10) = 3, and 3*170 + 2*10 = 530 fits. Any width below 170 gives 0, which
// is raised to 1.
int adaptiveColumns(int width, int minimum, int spacing)
{
    return std::max(1, (width + spacing) / (minimum + spacing));
}

FilesGrid::FilesGrid(std::function<void(const QString&)> remove, QWidget* parent)
    : QScrollArea(parent), m_remove(std::move(remove))
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QCoreApplication::translate("Transfer", "Files"));
    setFocusPolicy(Qt::NoFocus); // the chips' buttons take the focus, one by one
    auto* content = new QWidget;
    content->setAccessibleName(QCoreApplication::translate("Transfer", "Files"));
    m_grid = new QGridLayout(content);
    m_grid->setContentsMargins(Margin, Margin, Margin, Margin);
    m_grid->setSpacing(Spacing);
    m_grid->setAlignment(Qt::AlignTop);
    setSeeThroughWidget(*this, content);
}

void FilesGrid::setFiles(const QList<QueuedFile>& queue, const QList<HashingFile>& hashing)
{
    // The chip holding the focus, if any: when it goes, the focus moves on to the chip that takes
    // its place (the next one), else to the one before, else to the box the grid sits in.
    qsizetype focused = -1;
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        if (m_chips[i]->isAncestorOf(QApplication::focusWidget()))
            focused = i;
    const QString focusedId = focused >= 0 ? m_chips[focused]->fileId() : QString();
    QStringList ids;
    for (const QueuedFile& file : queue)
        ids.append(file.id);
    for (const HashingFile& file : hashing)
        ids.append(file.id);
    // The ids are compared in order, so a reorder with no file added or removed still counts as a
    // change and rebuilds the layout.
    bool sameFiles = ids.size() == m_chips.size();
    for (qsizetype i = 0; sameFiles && i < ids.size(); ++i)
        sameFiles = m_chips[i]->fileId() == ids[i];
    if (!sameFiles) {
        QHash<QString, FileChip*> old;
        for (FileChip* chip : std::as_const(m_chips))
            old.insert(chip->fileId(), chip);
        QList<FileChip*> chips;
        for (const QString& id : std::as_const(ids)) {
            // take removes the id from old, so whatever is left in old afterwards is exactly the
            // chips no longer listed; if an id appeared twice, its second place would get a new
            // chip.
            FileChip* chip = old.take(id);
            if (!chip)
                chip = new FileChip(id, [this, id] { m_remove(id); }, widget());
            chips.append(chip);
        }
        // Deleted later: the chip whose remove button set this off is still in its click.
        for (FileChip* gone : std::as_const(old)) {
            gone->hide();
            gone->deleteLater();
        }
        m_chips = std::move(chips);
        placeChips();
    }
    // The indices follow the order ids was built in, queue first then hashing; m_chips has one
    // chip per id here on either path.
    for (qsizetype i = 0; i < queue.size(); ++i)
        m_chips[i]->setFile(queue[i]);
    for (qsizetype i = 0; i < hashing.size(); ++i)
        m_chips[queue.size() + i]->setFile(hashing[i]);
    // focused is the old index, clamped to the last chip. For example, if the third of three chips
    // is removed, the focus goes to index 1, the new last chip.
    if (focused >= 0 && !ids.contains(focusedId)) {
        if (!m_chips.isEmpty())
            m_chips[std::min(focused, m_chips.size() - 1)]->removeButton()->setFocus(Qt::OtherFocusReason);
        else if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    if (!sameFiles)
        emit chipsChanged();
}

void FilesGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Uses the same formula as placeChips, so a resize that keeps the column count leaves the
    // layout alone.
    if (adaptiveColumns(viewport()->width() - 2 * Margin, MinimumChipWidth, Spacing) != m_columns)
        placeChips();
}

void FilesGrid::placeChips()
{
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0); // the layout item only; the chip stays
    // Clears the stretch and minimum width of the previous column count, so surplus columns from a
    // wider layout stop reserving 170 px.
    for (int c = 0; c < m_columns; ++c) {
        m_grid->setColumnStretch(c, 0);
        m_grid->setColumnMinimumWidth(c, 0);
    }
    m_columns = adaptiveColumns(viewport()->width() - 2 * Margin, MinimumChipWidth, Spacing);
    for (int c = 0; c < m_columns; ++c) {
        m_grid->setColumnStretch(c, 1);
        m_grid->setColumnMinimumWidth(c, MinimumChipWidth);
    }
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        // Row-major: with 3 columns, chip 4 lands in row 1, column 1.
        m_grid->addWidget(m_chips[i], int(i) / m_columns, int(i) % m_columns);
        m_chips[i]->show();
    }
}

} // namespace zd
