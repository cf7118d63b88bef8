/*
 * Lays a figure label and its unit label out by hand: side by side with matched baselines when the
 * width holds both plus Gap, otherwise with the unit stacked under the figure. The size hints,
 * heightForWidth and resizeEvent all decide through fitsOnOneLine, so the height asked for matches
 * the placement made.
 */
#include "FigureLine.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace zd {

namespace {
int ascentOf(const QLabel* label)
{
    return QFontMetrics(label->font()).ascent();
}
} // namespace

FigureLine::FigureLine(QLabel* figure, QLabel* unit, QWidget* parent) : QWidget(parent), m_figure(figure), m_unit(unit)
{
    m_figure->setParent(this);
    m_unit->setParent(this);
    // The height-for-width flag makes layouts call heightForWidth, so a narrowed widget gets the
    // taller stacked height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool FigureLine::fitsOnOneLine(int width) const
{
    return width >= m_figure->sizeHint().width() + Gap + m_unit->sizeHint().width();
}

QSize FigureLine::sizeHint() const
{
    const int width = m_figure->sizeHint().width() + Gap + m_unit->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize FigureLine::minimumSizeHint() const
{
    const int width = std::max(m_figure->sizeHint().width(), m_unit->sizeHint().width());
    return {width, heightForWidth(width)};
}

int FigureLine::heightForWidth(int width) const
{
    const QSize figure = m_figure->sizeHint();
    const QSize unit = m_unit->sizeHint();
    if (fitsOnOneLine(width))
        return std::max(figure.height(), ascentOf(m_figure) - ascentOf(m_unit) + unit.height());
    return figure.height() + unit.height();
}

void FigureLine::resizeEvent(QResizeEvent*)
{
    const QSize figure = m_figure->sizeHint();
    const QSize unit = m_unit->sizeHint();
    m_figure->setGeometry(QRect(QPoint(0, 0), figure));
    if (fitsOnOneLine(width()))
        m_unit->setGeometry(QRect(QPoint(figure.width() + Gap, ascentOf(m_figure) - ascentOf(m_unit)), unit));
    else
        m_unit->setGeometry(QRect(QPoint(0, figure.height()), unit));
}

} // namespace zd
