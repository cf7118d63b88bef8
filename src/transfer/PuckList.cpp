#include "PuckList.h"

#include "PuckRow.h"
#include "TransferDerived.h"

#include "kit/Icons.h"
#include "kit/SeeThroughScroll.h"
#include "kit/SymbolButton.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zd {

namespace {
QString noPucksHint()
{
    return QCoreApplication::translate("Transfer", "No pucks visible. Toggle Transfer Mode on the puck's settings watchface.");
}

QLabel* styledLabel(const QString& text, const TextStyle& style, const QColor& colour, QWidget* parent)
{
    auto* label = new TextLabel(parent);
    setStyledText(label, text, style, colour);
    return label;
}

constexpr int RowSpacing = 8;

// The rows' scrolling frame: as high as all the rows when there is room for them, and never lower
// than one row, so that rows keep their height and the list scrolls when the screen has less room.
class RowsScroll : public QScrollArea {
public:
    explicit RowsScroll(QWidget* parent) : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        setFocusPolicy(Qt::NoFocus); // the rows take the focus, one by one
    }

    // Called when the rows change: the frame asks for their new height.
    void rowsChanged() { updateGeometry(); }

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        return {widget()->sizeHint().width(), widget()->sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        const QLayout* rows = widget() ? widget()->layout() : nullptr;
        if (!rows || rows->count() == 0)
            return {0, 0};
        const int first = rows->itemAt(0)->sizeHint().height();
        return {0, std::min(first, widget()->sizeHint().height())};
    }

    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        if (resized)
            resized();
    }
};
} // namespace

PuckList::PuckList(QWidget* parent) : ZuveGlass(18, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(styledLabel(QCoreApplication::translate("Transfer", "Pucks nearby"), zuveLabel(11), ZuveTheme::textDim(), this));
    heading->addStretch(1);
    m_scanning = new QWidget(this);
    auto* scanning = new QHBoxLayout(m_scanning);
    scanning->setContentsMargins(0, 0, 0, 0);
    scanning->setSpacing(0);
    scanning->addWidget(new ZuveStatusDot(ZuveTheme::warnAmber(), true, m_scanning), 0, Qt::AlignVCenter);
    scanning->addSpacing(6 - ZuveStatusDot::GlowMargin);
    scanning->addWidget(styledLabel(QCoreApplication::translate("Transfer", "Scanning"), zuveBody(11), ZuveTheme::textDim(), m_scanning));
    heading->addWidget(m_scanning);
    m_rescan = new SymbolButton(QCoreApplication::translate("Transfer", "Rescan"), {QStringLiteral("arrow.clockwise"), 11, QFont::Medium, ZuveTheme::textDim(), QSize(18, 18)}, this);
    m_rescan->setToolTip(QCoreApplication::translate("Transfer", "Rescan"));
    connect(m_rescan, &QAbstractButton::clicked, this, &PuckList::rescanPressed);
    heading->addWidget(m_rescan);
    column->addLayout(heading);

    m_hint = new QWidget(this);
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 10, 0, 10);
    hint->setSpacing(10);
    auto* wave = new TextLabel(m_hint);
    wave->setFont(iconFont(15));
    wave->setText(iconLigature(QStringLiteral("wave.3.right")));
    setTextColour(wave, ZuveTheme::textFaint());
    hint->addWidget(wave, 0, Qt::AlignVCenter);
    auto* hintText = styledLabel(noPucksHint(), zuveBody(12), ZuveTheme::textDim(), m_hint);
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1, Qt::AlignVCenter);
    column->addWidget(m_hint);

    auto* scroll = new RowsScroll(this);
    m_scroll = scroll;
    m_rowsBox = new QWidget;
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(RowSpacing);
    m_rowsColumn->setAlignment(Qt::AlignTop);
    setSeeThroughWidget(*m_scroll, m_rowsBox);
    // A narrower or lower frame keeps the chosen puck in sight.
    scroll->resized = [this] { revealSelected(); };
    column->addWidget(m_scroll);

    setLook({});
}

void PuckList::setLook(const PuckListLook& look)
{
    m_look = look;
    m_scanning->setVisible(look.scanning);
    const QList<PuckListEntry>& pucks = look.pucks;
    m_hint->setVisible(pucks.isEmpty());
    m_scroll->setVisible(!pucks.isEmpty());

    // Rows are kept while the pucks stay the same and in the same order, so a row under the
    // pointer or holding the focus is not replaced on every advertisement.
    bool sameOrder = pucks.size() == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < pucks.size(); ++i)
        sameOrder = m_rows[i]->device().id == pucks[i].device.id;
    if (!sameOrder) {
        qDeleteAll(m_rows);
        m_rows.clear();
        for (const PuckListEntry& puck : pucks) {
            auto* row = new PuckRow(puck.device, false, false, [this, id = puck.device.id] { emit puckPicked(id); }, m_rowsBox);
            m_rowsColumn->addWidget(row);
            row->show(); // at once, not on the layout's next turn
            m_rows.append(row);
        }
        static_cast<RowsScroll*>(m_scroll)->rowsChanged();
        placeRows();
    }
    for (qsizetype i = 0; i < pucks.size(); ++i)
        m_rows[i]->setDevice(pucks[i].device, pucks[i].selected, pucks[i].live);
    // Brought into view when the choice changes (by pointer, keyboard or the link), not on every
    // advertisement, so that the list stays where the user scrolled it.
    if (look.selectedId != m_revealed && selectedRow()) {
        m_revealed = look.selectedId;
        revealSelected();
    }
}

PuckRow* PuckList::selectedRow() const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [](const PuckRow* row) { return row->selected(); });
    return found == m_rows.end() ? nullptr : *found;
}

void PuckList::revealSelected()
{
    PuckRow* row = selectedRow();
    if (!row || !m_scroll->isVisibleTo(this))
        return;
    placeRows();
    m_scroll->ensureWidgetVisible(row, 0, 0);
}

void PuckList::placeRows()
{
    // Rows just made are placed now, not on the layout's next turn, so that each has its place and
    // size at once; asking the frame to be resizable again makes it take the rows' height now.
    m_rowsColumn->activate();
    m_scroll->setWidgetResizable(true);
}

} // namespace zd
