/*
 * Keeps prefix, peer and suffix apart and refits the shown text whenever any of them, the size or
 * the font changes. fit shortens only the peer's part to the width at hand, while the size hints
 * report the whole text and its narrowest form.
 */
#include "PeerLabel.h"

#include "PeerText.h"

#include <QEvent>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zd {

PeerLabel::PeerLabel(QWidget* parent) : TextLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PeerLabel::setPeerText(const QString& prefix, const QString& peer, const QString& suffix)
{
    const QString oneLine = oneLinePeerText(peer);
    // Unchanged parts leave the label alone; the empty text check lets the first call through.
    if (prefix == m_prefix && oneLine == m_peer && suffix == m_suffix && !text().isEmpty())
        return;
    m_prefix = prefix;
    m_peer = oneLine;
    m_suffix = suffix;
    setAccessibleName(fullText());
    fit();
    // The hints changed with the text, so the layout is told to ask again.
    updateGeometry();
}

QString PeerLabel::fullText() const
{
    return m_prefix + m_peer + m_suffix;
}

int PeerLabel::fullWidth() const
{
    // A pixel to spare: the advance is fractional and the label's width is whole.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(fullText()))) + 1;
}

QSize PeerLabel::sizeHint() const
{
    return {std::min(fullWidth(), maximumWidth()), QFontMetrics(font()).height()};
}

QSize PeerLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    const QString least = m_peer.isEmpty() ? m_prefix + m_suffix : m_prefix + QStringLiteral("…") + m_suffix;
    // Capped by the full width: a one-character peer can be narrower than "…".
    return {std::min(int(std::ceil(metrics.horizontalAdvance(least))) + 1, fullWidth()), QFontMetrics(font()).height()};
}

void PeerLabel::resizeEvent(QResizeEvent* event)
{
    TextLabel::resizeEvent(event);
    fit();
}

void PeerLabel::changeEvent(QEvent* event)
{
    TextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fit();
        updateGeometry();
    }
}

void PeerLabel::fit()
{
    // Before its first layout the label is fitted to what it will ask for.
    const int room = testAttribute(Qt::WA_Resized) ? width() : sizeHint().width();
    // One pixel is taken back, matching the spare pixel fullWidth adds, so text given its full
    // width is not cut.
    setText(elidedPeerText(m_prefix, m_peer, m_suffix, QFontMetricsF(font()), room - 1));
}

} // namespace zd
