/*
 * Paints one puck card: a centred puck picture or a fallback icon, a glow behind it unless the
 * card was not chosen, the elided name, a status line, and a focus ring around the whole stack.
 * cardSize, textArea and paintEvent derive from the same stackHeight, Picture and Margin, so the
 * rectangles callers compute match what is painted. setPuck, setState and setOpacity repaint only
 * when the value actually changes.
 */
#include "PuckCard.h"

#include "RevealColours.h"
#include "StartupPictures.h"
#include "StartupText.h"

#include "kit/ButtonKeys.h"
#include "kit/FocusRing.h"
#include "kit/Icons.h"
#include "kit/PeerText.h"
#include "kit/Shadow.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zd {

namespace {
constexpr double Spacing = 6;
constexpr double Width = 200;
// The puck fills about four fifths of its picture; the glow follows the puck, not the frame.
constexpr double PuckShare = 0.8;

const QFont& nameFont()
{
    return startupFont(11);
}

const QFont& statusFont()
{
    return startupFont(8, 1.5);
}

double stackHeight()
{
    return PuckCard::Picture + Spacing + lineHeight(nameFont()) + Spacing + lineHeight(statusFont());
}
} // namespace

PuckCard::PuckCard(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    resize(cardSize());
}

QSize PuckCard::cardSize()
{
    // Height is the stack plus Margin above and below, rounded up. For example, a 140.2 px stack
    // gives ceil(200.2) = 201.
    return {int(Width), int(std::ceil(stackHeight() + 2 * Margin))};
}

QRect PuckCard::textArea()
{
    // The area runs from half a Spacing above the name row to half a Spacing below the status
    // line, across the card's full width.
    const double top = Margin + Picture + Spacing / 2;
    return QRectF(0, top, Width, stackHeight() - Picture).toAlignedRect();
}

QColor PuckCard::accent(const reveal::DetectedPuck& puck)
{
    return puck.pearl ? QColor(Qt::white) : reveal::CR_AMBER();
}

QString PuckCard::statusText(const reveal::DetectedPuck& puck, reveal::CardState state)
{
    // Every state other than Syncing shows a dot and the signal, e.g. "● -58 dBm".
    return state == reveal::CardState::Syncing ? QCoreApplication::translate("Startup", "SYNCING…") : QStringLiteral("● ") + puck.rssi;
}

void PuckCard::setPuck(const reveal::DetectedPuck& puck)
{
    // The defaulted == compares id, name, rssi and pearl, so an identical puck neither repaints
    // nor resets the accessible name.
    if (puck == m_puck)
        return;
    m_puck = puck;
    setAccessibleName(reveal::cardAccessibleName(puck));
    update();
}

void PuckCard::setState(reveal::CardState state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void PuckCard::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void PuckCard::keyPressEvent(QKeyEvent* event)
{
    // Keys that pressOnEnter does not take go to QAbstractButton, which presses on Space.
    if (!pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void PuckCard::paintEvent(QPaintEvent*)
{
    // A fully transparent card draws nothing and never loads its picture.
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    // A card that was not chosen loses its glow, its picture drops to 40% and its name to half
    // opacity.
    const bool notChosen = m_state == reveal::CardState::NotChosen;
    const QColor accent = PuckCard::accent(m_puck);
    const QRectF frame((width() - Picture) / 2, Margin, Picture, Picture);

    if (!notChosen) {
        const double puck = Picture * PuckShare;
        // The glow box is the central PuckShare of the frame: 110 × 0.8 = 88 px square, centred on
        // the frame.
        const ShadowStyle glow{withOpacity(accent, 0.5), 18, {}, puck / 2};
        paintShadow(painter, QRectF(frame.center() - QPointF(puck / 2, puck / 2), QSizeF(puck, puck)), glow);
    }
    painter.save();
    // Save and restore keep the picture's extra dimming off the texts drawn after it.
    painter.setOpacity(m_opacity * (notChosen ? 0.4 : 1.0));
    const QImage picture = fittedPicture(m_puck.pearl ? QStringLiteral("puck_pearl") : QStringLiteral("puck_onyx"),
                                         frame.size(), devicePixelRatioF());
    // With no picture available, a plain white circle icon fills the frame instead.
    if (picture.isNull())
        drawIcon(painter, frame, QStringLiteral("circle.fill"), Picture, Qt::white);
    else
        painter.drawImage(QRectF(frame.center() - QPointF(picture.deviceIndependentSize().width() / 2,
                                                          picture.deviceIndependentSize().height() / 2),
                                 picture.deviceIndependentSize()),
                          picture);
    painter.restore();

    double y = frame.bottom() + Spacing;
    // The name row is inset by 4 px on each side, and the name is elided to fit that width.
    const QRectF textBox(4, y, width() - 8, lineHeight(nameFont()));
    painter.setFont(nameFont());
    painter.setPen(rgb(1, 1, 1, notChosen ? 0.5 : 0.95));
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter,
                     elidedPeerText({}, m_puck.name, {}, QFontMetricsF(nameFont()), textBox.width()));
    y += lineHeight(nameFont()) + Spacing;
    painter.setFont(statusFont());
    painter.setPen(m_state == reveal::CardState::Syncing ? reveal::CR_OK() : withOpacity(accent, 0.85));
    // The status font's tracking also adds space after the last letter, so shifting right by half
    // of it re-centres the visible letters.
    painter.drawText(QRectF(4 + statusFont().letterSpacing() / 2, y, width() - 8, lineHeight(statusFont())),
                     Qt::AlignHCenter | Qt::AlignVCenter, statusText(m_puck, m_state));

    if (showsFocusRing(this)) {
        // The ring encloses the picture and both text lines, reaching 16 px beyond the picture on
        // each side and 8 px above and below the stack.
        const QRectF stack(frame.left() - 16, Margin - 8, Picture + 32, stackHeight() + 16);
        paintFocusRing(painter, stack, 14);
    }
}

} // namespace zd
