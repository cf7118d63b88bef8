#include "PanelPage.h"

#include "PanelText.h"

#include "kit/SeeThroughScroll.h"
#include "kit/TextStyles.h"
#include "kit/ZuveTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zd {

namespace {
// Between the panel pieces stacked on the page.
constexpr int PieceSpacing = 16;
// Room at the content's edges for the glass panels' shadows, which spill past the panels.
constexpr int ShadowRoom = 4;
} // namespace

PanelPage::PanelPage(const QString& title, const QString& subtitle, QWidget* parent) : QScrollArea(parent)
{
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus); // the controls take the focus, one by one
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(ShadowRoom, 6, ShadowRoom, 18);
    m_column->setSpacing(PieceSpacing);

    m_header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(styledLabel(title, zuveSectionTitle(), ZuveTheme::textPrimary(), page));
    QLabel* sub = styledLabel(subtitle, zuveBody(12), ZuveTheme::textDim(), page);
    sub->setWordWrap(true);
    titles->addWidget(sub);
    m_header->addLayout(titles, 1);
    m_column->addLayout(m_header);
    setSeeThroughWidget(*this, page);
}

void PanelPage::setHeaderControl(QWidget* control)
{
    control->setParent(content());
    // Level with the subtitle: the voice's line under the window's controls reaches down past
    // the title's height at the right.
    m_header->addWidget(control, 0, Qt::AlignBottom | Qt::AlignRight);
}

QSize PanelPage::sizeHint() const
{
    // As tall as the content wants, so a caller sizing the page shows it whole when it can.
    return widget()->sizeHint() + QSize(frameWidth() * 2, frameWidth() * 2);
}

} // namespace zd
