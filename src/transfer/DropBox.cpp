/*
 * Implements the transfer screen's drop panel and the prompt it shows while empty. Drag events
 * pass through draggedFiles and takeAsCopy, and setTargeted keeps the hover state, the prompt's
 * look and the targetedChanged signal in step. A drop emits filesDropped; the caller's answer
 * comes back through showDropResult, which may put up the timed note. setFiles switches a stacked
 * layout between the prompt and the chip grid, and the outline that paintBox draws depends on both
 * the hover state and whether the queue is empty.
 */
#include "DropBox.h"

#include "DropLook.h"
#include "FilesGrid.h"

#include "kit/FocusRing.h"
#include "kit/FrameClock.h"
#include "kit/Icons.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zd {

namespace {
constexpr double Corner = 18;
constexpr double StrokeWidth = 1.4;
constexpr int MinimumHeight = 200;
constexpr int MaximumHeight = 360;

// Files are only ever read: a drop is taken as a copy whenever the source allows one, so that no
// file manager treats it as a move and deletes the originals.
void takeAsCopy(QDropEvent* event)
{
    // When the source does not offer copying, its own proposed action is accepted instead.
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}
} // namespace

DropPromptView::DropPromptView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    // The stretches above and below keep the symbol and text vertically centred.
    column->addStretch(1);
    m_symbol = new TextLabel(this);
    m_symbol->setFont(iconFont(32));
    m_symbol->setAlignment(Qt::AlignCenter);
    // The glow is a still picture (the prompt does not animate), so the effect costs nothing per frame.
    auto* glow = new QGraphicsDropShadowEffect(m_symbol);
    glow->setColor(ZuveTheme::zuveBlue());
    glow->setBlurRadius(20);
    glow->setOffset(0, 0);
    m_symbol->setGraphicsEffect(glow);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_text = new TextLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Sets the resting symbol and text, so the prompt is never shown blank.
    setTargeted(false);
}

void DropPromptView::setTargeted(bool targeted)
{
    const DropPrompt look = dropPrompt(targeted);
    m_symbol->setText(iconLigature(look.symbol));
    setTextColour(m_symbol, look.symbolColour);
    // The glow is switched on only while files hover.
    m_symbol->graphicsEffect()->setEnabled(look.glow);
    setStyledText(m_text, look.text, zuveLabel(13), look.textColour);
}

DropBox::DropBox(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setMinimumHeight(MinimumHeight);
    setMaximumHeight(MaximumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QCoreApplication::translate("Transfer", "Drop files here"));
    // Reached by Tab (a screen reader reads its name and note there); a click is for the files.
    setFocusPolicy(Qt::TabFocus);
    // The prompt is the first page and the grid the second; setFiles picks between them.
    m_pages = new QStackedLayout(this);
    m_prompt = new DropPromptView(this);
    m_grid = new FilesGrid([this](const QString& id) { emit removeRequested(id); }, this);
    m_pages->addWidget(m_prompt);
    m_pages->addWidget(m_grid);
    // The note is not in the layout. It is a child laid over the pages, placed by resizeEvent and
    // raised when shown, and it lets mouse events through to what lies under it.
    m_note = new TextLabel(this);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->hide();
}

void DropBox::showNote(const QString& text)
{
    setStyledText(m_note, text, zuveBody(12), ZuveTheme::warnAmber());
    m_note->show();
    m_note->raise();
    setAccessibleDescription(text);
    // Each note takes a new number, and its time-out hides it only if no later note has been
    // shown. With one note at 0 s and another at 2 s, the first time-out at 3 s finds its number
    // stale, so the second note stays up until 5 s.
    const int shown = ++m_noteShown;
    FrameClock::current().clock().after(NoteSeconds, this, [this, shown] {
        if (shown != m_noteShown)
            return;
        m_note->hide();
        setAccessibleDescription({});
    });
}

void DropBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    constexpr int NoteHeight = 24;
    constexpr int NoteBottom = 10;
    // Pinned to the bottom across the full width: 24 px tall and 10 px above the lower edge.
    m_note->setGeometry(0, height() - NoteHeight - NoteBottom, width(), NoteHeight);
}

void DropBox::setFiles(const QList<QueuedFile>& queue, const QList<HashingFile>& hashing)
{
    m_grid->setFiles(queue, hashing);
    // Empty only when both lists are empty, so a file that is still being hashed already brings up
    // the grid.
    m_queueEmpty = queue.isEmpty() && hashing.isEmpty();
    m_pages->setCurrentWidget(m_queueEmpty ? static_cast<QWidget*>(m_prompt) : m_grid);
    // The outline depends on whether the queue is empty, so the box repaints.
    update();
}

void DropBox::setTargeted(bool targeted)
{
    // A repeated call emits nothing and repaints nothing.
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    m_prompt->setTargeted(targeted);
    update();
    emit targetedChanged(targeted);
}

void DropBox::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without local files is ignored, so the box never shows as targeted for it.
    if (!draggedFiles(*event->mimeData()))
        return event->ignore();
    takeAsCopy(event);
    setTargeted(true);
}

void DropBox::dragMoveEvent(QDragMoveEvent* event)
{
    // Each move must be accepted again, or the source shows the drop as refused.
    takeAsCopy(event);
}

void DropBox::dragLeaveEvent(QDragLeaveEvent*)
{
    // Leaving without a drop returns the box to its resting look.
    setTargeted(false);
}

void DropBox::dropEvent(QDropEvent* event)
{
    // The hover look is cleared before the files are checked, so it goes even when the drop is
    // refused.
    setTargeted(false);
    const auto files = draggedFiles(*event->mimeData());
    if (!files)
        return event->ignore();
    takeAsCopy(event);
    emit filesDropped(*files);
}

void DropBox::showDropResult(qsizetype added)
{
    // A drop that added at least one file shows nothing.
    if (const auto note = dropNote(added))
        showNote(*note);
}

void DropBox::paintEvent(QPaintEvent* event)
{
    // With the focus ring the box is painted directly, because the cache key holds only the
    // targeted and queue-empty states, not the ring. The cache is invalidated first, before this
    // direct paint.
    if (showsFocusRing(this)) {
        m_picture.invalidate();
        QPainter painter(this);
        paintBox(painter, true);
        return;
    }
    m_picture.paint(this, event, std::pair(m_targeted, m_queueEmpty), [this](QPainter& painter) { paintBox(painter, false); });
}

void DropBox::paintBox(QPainter& painter, bool ring)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const DropOutline outline = dropOutline(m_targeted, m_queueEmpty);
    // Inset by half the stroke so that the whole line falls inside the widget.
    const QRectF r = QRectF(rect()).adjusted(StrokeWidth / 2, StrokeWidth / 2, -StrokeWidth / 2, -StrokeWidth / 2);
    QPen pen(outline.colour, StrokeWidth);
    // At a 1.4 px width the pattern comes to about 4.29 and 3.57 pen widths, which gives 6 px
    // dashes and 5 px gaps.
    if (outline.dashed)
        pen.setDashPattern({6 / StrokeWidth, 5 / StrokeWidth}); // Qt counts dashes in pen widths
    painter.setPen(pen);
    painter.setBrush(ZuveTheme::panelBase());
    painter.drawRoundedRect(r, Corner, Corner);
    if (ring)
        paintFocusRing(painter, r, Corner);
}

} // namespace zd
