/*
 * Paints the middle of the start-up screen and reports where each part paints, so callers can
 * repaint just that area. Connecting and voice authentication stack their parts below the brand
 * mark around lowerAnchor, while identity confirmed and the search stack are centred on the
 * window. Each stack is laid out top-down from stackTop, using a height that is the sum of its
 * parts. The bounds functions return fixed boxes around the same anchors, so any layout change
 * here must still fit inside them.
 */
#include "CentreStage.h"

#include "RevealColours.h"
#include "StartupText.h"

#include "kit/Icons.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zd {

namespace {

constexpr double ProgressWidth = 220;
constexpr double ProgressHeight = 4;
// Used only by centreStageBounds, which gives a box this wide around either anchor.
constexpr double StageWidth = 640; // room for the typed phrase at its longest, for repainting

// The brand mark's bright strokes run behind the middle of the screen: words drawn there sit on
// a dark plate of `content` with room around it, or they cannot be read.
void drawWordsPlate(QPainter& painter, QRectF content)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0, 0, 0, 0.72));
    // The plate extends 24 px past the content on each side and 10 px above and below, with
    // corners of radius 12.
    painter.drawRoundedRect(content.adjusted(-24, -10, 24, 10), 12, 12);
}

// The stack's parts top to bottom, centred on `anchor`.
double stackTop(QPointF anchor, double height)
{
    // Half the stack's height sits above the anchor, so a stack of height 40 centred at y 300
    // starts at y 280.
    return anchor.y() - height / 2;
}

QPointF lowerAnchor(QSizeF size)
{
    // brandRingSquare has side R, so R / 2 is the bottom edge of the mark; the anchor sits 60 px
    // below it.
    return reveal::centreOf(size) + QPointF(0, reveal::ringRadius(size) / 2 + 60);
}

void drawSyncing(QPainter& painter, QSizeF size, double tp)
{
    const QFont& caption = startupFont(10, 3);
    const QPointF anchor = lowerAnchor(size);
    // The stack is the 4 px track, a 10 px gap and one caption line. No plate is drawn in this
    // phase.
    const double top = stackTop(anchor, ProgressHeight + 10 + lineHeight(caption));
    const QRectF track(anchor.x() - ProgressWidth / 2, top, ProgressWidth, ProgressHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(1, 1, 1, 0.12));
    painter.drawRoundedRect(track, ProgressHeight / 2, ProgressHeight / 2);
    painter.setBrush(reveal::CR_OK());
    // The fill grows from the track's left end as 220 × syncProgress(tp), so a progress of 0.5
    // fills 110 px.
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(ProgressWidth * reveal::syncProgress(tp), ProgressHeight)),
                            ProgressHeight / 2, ProgressHeight / 2);
    drawCentredLine(painter, anchor.x(), track.bottom() + 10, QCoreApplication::translate("Startup", "SECURE LINK · AES-CCM"), caption,
                withOpacity(reveal::CR_OK(), 0.8));
}

void drawVoiceAuthentication(QPainter& painter, QSizeF size, double tp)
{
    const QFont& title = startupFont(11, 5);
    const QFont& phrase = startupFont(17, 2);
    constexpr double RowHeight = 22;
    const QPointF anchor = lowerAnchor(size);
    // The stack is the title, a 9 px gap, the 22 px bar row, another 9 px gap and the phrase. This
    // sum must match the steps y takes below.
    double y = stackTop(anchor, lineHeight(title) + 9 + RowHeight + 9 + lineHeight(phrase));
    drawCentredLine(painter, anchor.x(), y, QCoreApplication::translate("Startup", "VOICE AUTHENTICATION"), title, withOpacity(reveal::CR_AMBER(), 0.9));
    y += lineHeight(title) + 9;
    constexpr int Bars = 9;
    constexpr double BarWidth = 3;
    constexpr double Gap = 4;
    // Nine 3 px bars with eight 4 px gaps span 27 + 32 = 59 px, so the row starts 29.5 px left of
    // the anchor.
    const double left = anchor.x() - (Bars * BarWidth + (Bars - 1) * Gap) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(reveal::CR_AMBER(), 0.8));
    for (int i = 0; i < Bars; ++i) {
        const double h = reveal::voiceBarHeight(tp, i);
        // Each bar is centred vertically within the 22 px row, whatever height voiceBarHeight
        // gives it.
        painter.drawRoundedRect(QRectF(left + i * (BarWidth + Gap), y + (RowHeight - h) / 2, BarWidth, h), BarWidth / 2,
                                BarWidth / 2);
    }
    y += RowHeight + 9;
    drawCentredLine(painter, anchor.x(), y, reveal::typedPhrase(tp), phrase, rgb(1, 1, 1, 0.95));
}

void drawConfirmed(QPainter& painter, QSizeF size)
{
    constexpr double Seal = 30;
    const QFont& caption = startupFont(12, 3);
    const QPointF c = reveal::centreOf(size);
    // Unlike the other phases, this stack is centred on the window itself: the 30 px seal, 8 px
    // and the caption.
    const double height = Seal + 8 + lineHeight(caption);
    const double top = stackTop(c, height);
    const double width = QFontMetricsF(caption).horizontalAdvance(QCoreApplication::translate("Startup", "IDENTITY CONFIRMED"));
    // The plate's width comes from the caption alone; the 60 px icon rectangle is narrower than
    // that caption.
    drawWordsPlate(painter, QRectF(c.x() - width / 2, top, width, height));
    drawIcon(painter, QRectF(c.x() - Seal, top, 2 * Seal, Seal), QStringLiteral("checkmark.seal.fill"), Seal, reveal::CR_OK());
    drawCentredLine(painter, c.x(), top + Seal + 8, QCoreApplication::translate("Startup", "IDENTITY CONFIRMED"), caption, withOpacity(reveal::CR_OK(), 0.9));
}

} // namespace

void drawCentreStage(QPainter& painter, QSizeF size, reveal::Phase phase, double tp)
{
    // save and restore keep the antialiasing hint from reaching the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (phase) {
    case reveal::Phase::Connecting:
        drawSyncing(painter, size, tp);
        break;
    case reveal::Phase::VoiceAuthentication:
        drawVoiceAuthentication(painter, size, tp);
        break;
    case reveal::Phase::IdentityConfirmed:
        drawConfirmed(painter, size);
        break;
    // Any other phase draws nothing, which centreStageBounds reports as an empty rectangle.
    default:
        break;
    }
    painter.restore();
}

QRectF centreStageBounds(QSizeF size, reveal::Phase phase)
{
    switch (phase) {
    case reveal::Phase::Connecting:
    case reveal::Phase::VoiceAuthentication: {
        const QPointF anchor = lowerAnchor(size);
        // A fixed box 100 px high around the lower anchor, so both stacks drawn there must stay
        // within 50 px of it.
        return {anchor.x() - StageWidth / 2, anchor.y() - 50, StageWidth, 100};
    }
    case reveal::Phase::IdentityConfirmed: {
        const QPointF c = reveal::centreOf(size);
        // 80 px high around the centre, which holds the confirmed stack's seal and caption.
        return {c.x() - StageWidth / 2, c.y() - 40, StageWidth, 80};
    }
    default:
        return {};
    }
}

namespace {
constexpr double SearchSymbol = 20;
constexpr double SearchGap = 12;
constexpr double ContinueGap = 22;

double searchTop(QSizeF size)
{
    // The search stack is the 20 px symbol, a 12 px gap and a caption line, centred on the window.
    return stackTop(reveal::centreOf(size), SearchSymbol + SearchGap + lineHeight(startupFont(11, 3)));
}
} // namespace

void drawSearch(QPainter& painter, QSizeF size, double t, const reveal::SearchWords& words)
{
    // An empty caption draws nothing at all, not even the plate.
    if (words.caption.isEmpty())
        return;
    const QFont& caption = startupFont(11, 3);
    const QPointF c = reveal::centreOf(size);
    const double top = searchTop(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double captionWidth = QFontMetricsF(caption).horizontalAdvance(words.caption);
    drawWordsPlate(painter,
                   QRectF(c.x() - captionWidth / 2, top, captionWidth, SearchSymbol + SearchGap + lineHeight(caption)));
    if (words.spinner) {
        // The platform's spinner: an arc that turns once a second.
        const QRectF ring(c.x() - SearchSymbol / 2 + 1, top + 1, SearchSymbol - 2, SearchSymbol - 2);
        painter.setPen(QPen(withOpacity(reveal::CR_AMBER(), 0.25), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(reveal::CR_AMBER(), 2, Qt::SolidLine, Qt::RoundCap));
        const double turn = std::fmod(t, 1.0) * 360;
        // Qt arcs are given in sixteenths of a degree and a negative span runs clockwise. At t = 0
        // the 100° arc starts at the top; at t = 0.25 the turn is 90 and it starts at three
        // o'clock.
        painter.drawArc(ring, int((90 - turn) * 16), int(-100 * 16));
    } else {
        // Nothing turns while nothing is looking.
        drawIcon(painter, QRectF(c.x() - SearchSymbol, top, 2 * SearchSymbol, SearchSymbol),
                 QStringLiteral("antenna.radiowaves.left.and.right.slash"), SearchSymbol, reveal::CR_AMBER());
    }
    drawCentredLine(painter, c.x(), top + SearchSymbol + SearchGap, words.caption, caption,
                    withOpacity(reveal::CR_AMBER(), words.isProblem ? 1.0 : 0.8));
    painter.restore();
}

QRectF searchBounds(QSizeF size)
{
    // The caption's words change with the link; any of them fits across the window.
    const QPointF c = reveal::centreOf(size);
    // The box spans the full width and 40 px above and below the centre.
    return {0, c.y() - 40, size.width(), 80};
}

QRectF continueControlArea(QSizeF size, QSizeF control)
{
    // The control's top is the search stack's bottom plus the 22 px gap.
    const double top = searchTop(size) + SearchSymbol + SearchGap + lineHeight(startupFont(11, 3)) + ContinueGap;
    return {reveal::centreOf(size).x() - control.width() / 2, top, control.width(), control.height()};
}

} // namespace zd
