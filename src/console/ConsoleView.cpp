/*
 * Builds the Console section: a glass tile holding a header, a scroll area of transcript labels
 * and an input row. Return calls submit, which hands the text to the owned Console. The Console's
 * linesChanged then drives showLines, which matches one label to each line by its id and scrolls
 * to the bottom. m_followNewest links the scroll bar's range changes to the user's scrolling, so
 * the newest line stays in view until the user scrolls away.
 */
#include "ConsoleView.h"

#include "Console.h"
#include "TranscriptLine.h"

#include "kit/PaintCache.h"
#include "kit/SeeThroughScroll.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveGlass.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zd {

namespace {
constexpr double TranscriptFontSize = 12.5;
constexpr double InputFontSize = 13;
constexpr double TileCorner = 14;

// The input row's faint band. It is the last thing in the tile, so its lower corners follow the
// tile's rounded ones instead of poking out square. Drawn once for its size and copied: the row
// repaints wherever the background moves under it.
class InputRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        m_band.paint(this, event, [this](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF r = rect();
            QPainterPath band;
            band.moveTo(r.topLeft());
            band.lineTo(r.topRight());
            band.lineTo(r.right(), r.bottom() - TileCorner);
            // Each arc has radius TileCorner. The first sweeps clockwise from 0° to the bottom
            // edge, and the second from 270° up to the left edge, so the band's lower corners
            // match the tile's.
            band.arcTo(QRectF(r.right() - 2 * TileCorner, r.bottom() - 2 * TileCorner, 2 * TileCorner, 2 * TileCorner), 0, -90);
            band.lineTo(r.left() + TileCorner, r.bottom());
            band.arcTo(QRectF(r.left(), r.bottom() - 2 * TileCorner, 2 * TileCorner, 2 * TileCorner), 270, -90);
            band.closeSubpath();
            painter.fillPath(band, rgb(1, 1, 1, 0.03));
        });
    }

private:
    PaintCache m_band;
};
} // namespace

// Any other kind, including "out", falls back to 80% white.
QColor ConsoleView::color(const QString& kind)
{
    if (kind == u"in")
        return Qt::white;
    if (kind == u"err")
        return Zuve::danger();
    if (kind == u"sys")
        return Zuve::cyan();
    if (kind == u"zuve")
        return Zuve::ember();
    return rgb(1, 1, 1, 0.8);
}

ConsoleView::ConsoleView(BluetoothManager& bt, QWidget* parent)
    : QWidget(parent), m_bt(bt), m_console(new Console(this))
{
    setAccessibleName(QCoreApplication::translate("Console", "Console"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* tile = new GlassTile(Zuve::ember(), this);
    outer->addWidget(tile);

    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    // Clear of the transcript's first line when it scrolls up under the header.
    header->setContentsMargins(14, 12, 14, 8);
    auto* title = new TextLabel(tile);
    title->setTextFormat(Qt::PlainText);
    title->setFont(namedFont(ZuveFonts::SemiBold, 11, 2.6));
    title->setText(QCoreApplication::translate("Console", "CONSOLE"));
    setTextColour(title, withOpacity(Zuve::ember(), 0.8));
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);

    m_transcript = new QScrollArea(tile);
    m_transcript->setAccessibleName(QCoreApplication::translate("Console", "Console transcript"));
    m_transcript->setWidgetResizable(true);
    m_transcript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard stays in the command line, from which Page Up and Page Down scroll the record.
    m_transcript->setFocusPolicy(Qt::NoFocus);
    // The stretch is added first, and labels are later inserted in front of it, so it stays last
    // and keeps a short transcript packed at the top.
    auto* lines = new QWidget;
    m_linesColumn = new QVBoxLayout(lines);
    m_linesColumn->setContentsMargins(14, 14, 14, 14);
    m_linesColumn->setSpacing(4);
    m_linesColumn->addStretch(1);
    setSeeThroughWidget(*m_transcript, lines);
    column->addWidget(m_transcript, 1);

    QScrollBar* bar = m_transcript->verticalScrollBar();
    // Labels lay out after showLines has already scrolled, so the maximum keeps growing. While
    // following, each growth moves the bar back to the bottom.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followNewest)
            bar->setValue(maximum);
    });
    // Any action on the bar ends following, until the lines change again or a page key lands on
    // the bottom.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_followNewest = false; });

    auto* inputRow = new InputRow(tile);
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* prompt = new TextLabel(inputRow);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setFont(monoFont(InputFontSize));
    prompt->setText(QStringLiteral(">"));
    setTextColour(prompt, Zuve::ember());
    row->addWidget(prompt);
    m_input = new QLineEdit(inputRow);
    m_input->setFrame(false);
    m_input->setFont(monoFont(InputFontSize));
    m_input->setPlaceholderText(QCoreApplication::translate("Console", "type a command…"));
    m_input->setAccessibleName(QCoreApplication::translate("Console", "Command"));
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, ZuveTheme::textFaint());
    m_input->setPalette(palette);
    row->addWidget(m_input, 1);
    column->addWidget(inputRow);

    connect(m_input, &QLineEdit::returnPressed, this, &ConsoleView::submit);
    // The transcript takes no focus, so the page keys are shortcuts scoped to the input alone.
    const auto pageKey = [this, bar](Qt::Key key, QAbstractSlider::SliderAction action) {
        connect(new QShortcut(QKeySequence(key), m_input, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
                this, [this, bar, action] {
                    bar->triggerAction(action);
                    // triggerAction itself emits actionTriggered, which clears following. This
                    // line then turns it back on only if the step reached the bottom.
                    m_followNewest = bar->value() == bar->maximum();
                });
    };
    pageKey(Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub);
    pageKey(Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd);
    connect(m_console, &Console::linesChanged, this, &ConsoleView::showLines);
    // Shows the greeting line that the Console appended in its constructor, before this connection
    // existed.
    showLines();
    setFocusProxy(m_input);
}

void ConsoleView::submit()
{
    // A blank line is ignored by run but still cleared from the input.
    m_console->run(m_input->text(), m_bt);
    m_input->clear();
}

QList<QLabel*> ConsoleView::lineLabels() const
{
    QList<QLabel*> labels;
    // The stretch item has no widget, so the cast yields null and the stretch is skipped.
    for (int i = 0; i < m_linesColumn->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(m_linesColumn->itemAt(i)->widget()))
            labels.append(label);
    return labels;
}

void ConsoleView::showLines()
{
    const QList<ConsoleLine>& lines = m_console->lines();
    // Moves every label whose line survives into `kept`; whatever stays in m_labels belongs to
    // lines that were trimmed or cleared.
    QHash<QUuid, QLabel*> kept;
    for (const ConsoleLine& line : lines)
        if (QLabel* label = m_labels.take(line.id))
            kept.insert(line.id, label);
    // Deleting a label widget also takes it out of the layout, so the surviving labels shift up to
    // the front.
    qDeleteAll(m_labels); // the lines that left the transcript
    m_labels = std::move(kept);

    // Lines leave at the top and arrive at the bottom, so the labels that stay keep their order
    // and each new one goes in at its line's position.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ConsoleLine& line = lines[i];
        QLabel* label = m_labels.value(line.id);
        if (!label) {
            label = new TranscriptLine(m_transcript->widget());
            label->setFont(monoFont(TranscriptFontSize));
            // For example, when the 201st line pushes out the oldest one, 199 labels remain at
            // positions 0 to 198 and the new label goes in at 199, ahead of the stretch.
            m_linesColumn->insertWidget(int(i), label);
            label->show(); // at once, not on the layout's next turn
            m_labels.insert(line.id, label);
        }
        // Text and colour are set again on kept labels as well as new ones.
        label->setText(line.text);
        setTextColour(label, color(line.kind));
    }
    // Every change resumes following, even after the user has scrolled up.
    m_followNewest = true;
    QScrollBar* bar = m_transcript->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace zd
