#include "Sidebar.h"

#include "LinkStatus.h"
#include "RunLogButton.h"
#include "ShellState.h"
#include "SidebarRow.h"

#include "link/BluetoothManager.h"
#include "kit/ClampedText.h"
#include "kit/Material.h"
#include "kit/Resources.h"
#include "kit/SeeThroughScroll.h"
#include "kit/TextLabel.h"
#include "kit/TextStyles.h"
#include "kit/ZuveDivider.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include "kit/ZuveFonts.h"
#include "kit/ZuveStatusDot.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QAccessibleWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zd {

namespace {
// The brand mark, or a thin amber circle when its picture is missing. The picture is drawn large;
// it is shrunk once per pixel ratio to the device pixels it covers, with smoothing that averages
// every source pixel, rather than sampled again at each paint.
class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(Side, Side);
        if (const auto path = resourcePath(QStringLiteral("rirorov_hq"), QStringLiteral("png")))
            m_source.load(*path);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_source.isNull()) {
            painter.drawImage(QPointF(0, 0), shown(devicePixelRatioF()));
            return;
        }
        painter.setPen(QPen(withOpacity(ZuveTheme::zuveBlue(), 0.6), 1));
        painter.drawEllipse(QRectF(2.5, 2.5, 43, 43));
    }

private:
    static constexpr int Side = 48;

    const QImage& shown(qreal ratio)
    {
        if (m_shown.isNull() || m_shown.devicePixelRatio() != ratio) {
            const int pixels = qRound(Side * ratio);
            m_shown = m_source.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_shown.setDevicePixelRatio(ratio);
        }
        return m_shown;
    }

    QImage m_source;
    QImage m_shown;
};

const QString LinkStateName = QStringLiteral("linkState");

// The footer's state line is read as a label, the words of which are its name, not as an empty
// pane that happens to carry a name.
QAccessibleInterface* linkStateInterface(const QString&, QObject* object)
{
    if (object->isWidgetType() && object->objectName() == LinkStateName)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* l = new TextLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    setTextColour(l, colour);
    return l;
}

} // namespace

Sidebar::Sidebar(ShellState& shell, QWidget* parent) : QWidget(parent), m_shell(shell), m_bt(shell.bt())
{
    setFixedWidth(Width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);

    auto* brand = makeBrand();
    brand->setContentsMargins(18, 22, 18, 14);
    column->addWidget(brand);

    auto* divider = new QWidget(this);
    auto* dividerRow = new QHBoxLayout(divider);
    dividerRow->setContentsMargins(14, 0, 14, 0);
    dividerRow->addWidget(new ZuveDivider(divider));
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    // Unnamed: the list inside it is "Sections", and a reader would say the name twice.
    scroll->setFocusPolicy(Qt::NoFocus); // the rows take the focus, one by one
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setAccessibleName(QCoreApplication::translate("Shell", "Sections"));
    m_list = scroll;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(10, 14, 10, 0);
    rows->setSpacing(4);
    for (const ZuveSection section : allSections()) {
        auto* row = new SidebarRow(section, section == m_shell.section(), [this, section](SidebarRow::PressedBy by) {
            m_shell.setSection(section);
            // A click means to work in the section; keys keep walking the rows.
            if (by == SidebarRow::PressedBy::Mouse)
                m_shell.enterSection();
        }, list);
        connect(row, &SidebarRow::walk, this, [this, row](int step) { walk(row, step); });
        connect(row, &SidebarRow::focused, this, [this, row] { makeTabStop(row); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    makeTabStop(nullptr);
    rows->addStretch(1);
    setSeeThroughWidget(*scroll, list);
    column->addWidget(scroll, 1);

    auto* footer = makeFooter();
    footer->setContentsMargins(16, 0, 16, 18);
    column->addWidget(footer);

    connect(&m_shell, &ShellState::sectionChanged, this, &Sidebar::showSection);
    for (auto changed : {&BluetoothManager::stateChanged, &BluetoothManager::availabilityChanged,
                         &BluetoothManager::linkProblemChanged})
        connect(&m_bt, changed, this, &Sidebar::showLink);
    connect(&m_bt, &BluetoothManager::lastEventChanged, this, &Sidebar::showLastEvent);
    showLink();
    showLastEvent();
}

QWidget* Sidebar::makeBrand()
{
    auto* brand = new QWidget(this);
    auto* row = new QHBoxLayout(brand);
    row->setSpacing(10);
    row->addWidget(new BrandMark(brand), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(label(QStringLiteral("ZUVE"), systemFont(13, QFont::Medium, 1.4), Qt::white, brand));
    words->addWidget(label(QStringLiteral("CONNECT"), systemFont(11, QFont::Medium, 1.4), ZuveTheme::zuveBlue(), brand));
    row->addLayout(words);
    row->addStretch(1);
    return brand;
}

QWidget* Sidebar::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* column = new QVBoxLayout(footer);
    column->setSpacing(8);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(0);
    const FooterDot look = zd::footerDot(m_bt.state());
    m_dot = new ZuveStatusDot(look.colour, look.pulses, footer);
    stateRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    stateRow->addSpacing(8 - ZuveStatusDot::GlowMargin);
    m_summary = new ClampedText(2, Qt::ElideRight, footer);
    static const bool readAsLabel = (QAccessible::installFactory(linkStateInterface), true);
    Q_UNUSED(readAsLabel);
    m_summary->setObjectName(LinkStateName);
    m_summary->setFont(zuveBody(11).font);
    m_summary->setColour(ZuveTheme::textDim());
    stateRow->addWidget(m_summary, 1);
    column->addLayout(stateRow);
    m_event = new ClampedText(2, Qt::ElideLeft, footer);
    m_event->setFont(monoFont(10));
    m_event->setColour(ZuveTheme::textFaint());
    column->addWidget(m_event);
    m_eventButton = new RunLogButton(m_event, m_bt.clock());
    column->addWidget(m_eventButton->notice());
    return footer;
}

void Sidebar::showSection()
{
    for (SidebarRow* row : m_rows)
        row->setSelected(row->section() == m_shell.section());
    const bool walking = std::any_of(m_rows.begin(), m_rows.end(), [](const SidebarRow* row) { return row->hasFocus(); });
    if (!walking)
        makeTabStop(nullptr);
}

void Sidebar::walk(SidebarRow* from, int step)
{
    const qsizetype to = m_rows.indexOf(from) + step;
    if (to >= 0 && to < m_rows.size())
        m_rows[to]->setFocus(Qt::TabFocusReason);
}

void Sidebar::makeTabStop(SidebarRow* stop)
{
    // The rows are one stop of the Tab chain, as a group of choices is on the desktop: Tab comes in
    // on the selected row (or the one last walked to) and goes on past the others.
    for (SidebarRow* row : m_rows) {
        const bool isStop = stop ? row == stop : row->selected();
        row->setFocusPolicy(isStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void Sidebar::showLink()
{
    const FooterSummary summary = footerSummary(m_bt);
    const FooterDot look = summary.isProblem ? FooterDot{summary.colour, false} : zd::footerDot(m_bt.state());
    m_dot->setColour(look.colour);
    m_dot->setPulses(look.pulses);
    m_summary->setFont(zuveBody(summary.textSize).font);
    m_summary->setColour(summary.colour);
    m_summary->setFullText(summary.text);
}

void Sidebar::showLastEvent()
{
    const QString& text = m_bt.lastEvent();
    m_event->setVisible(!text.isEmpty());
    m_event->setFullText(text);
}

void Sidebar::paintEvent(QPaintEvent* event)
{
    // Filled a rectangle of the repainted region at a time: the background's moving parts make
    // that region a stack of short bands, and one fill over all of them would be split across
    // threads for every frame.
    QPainter painter(this);
    const QRect edge(width() - 1, 0, 1, height());
    for (const QRect& rect : event->region()) {
        painter.fillRect(rect, ultraThinMaterial());
        painter.fillRect(rect & edge, ZuveTheme::panelStroke());
    }
}

} // namespace zd
