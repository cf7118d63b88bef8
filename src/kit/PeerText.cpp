#include "PeerText.h"

namespace zd {

namespace {
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;
constexpr char16_t Replacement = 0xFFFD;
const QString Ellipsis = QStringLiteral("…");

// Characters that change how the text around them is laid out rather than showing themselves:
// the bidi embeddings, overrides, isolates and marks, and the line and paragraph separators.
bool isLayoutControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) // LRE, RLE, PDF, LRO, RLO
           || (c >= 0x2066 && c <= 0x2069) // LRI, RLI, FSI, PDI
           || c == 0x200E || c == 0x200F   // LRM, RLM
           || c == 0x061C                  // ALM
           || c == 0x2028 || c == 0x2029;  // line and paragraph separators
}
} // namespace

QString oneLinePeerText(const QString& text)
{
    QString shown = text;
    for (QChar& ch : shown) {
        const char16_t c = ch.unicode();
        // C0 controls and DEL have pictures of their own (␊ for a line feed, ␛ for an escape), so
        // a user sees what the peer sent; the C1 controls and layout controls have none.
        if (c < 0x20)
            ch = QChar(char16_t(0x2400 + c));
        else if (c == 0x7F)
            ch = QChar(char16_t(0x2421));
        else if ((c >= 0x80 && c <= 0x9F) || isLayoutControl(c))
            ch = QChar(Replacement);
    }
    return shown;
}

QString isolatedPeerText(const QString& text)
{
    if (text.isEmpty())
        return {};
    return QChar(FirstStrongIsolate) + oneLinePeerText(text) + QChar(PopDirectionalIsolate);
}

QString elidedPeerText(const QString& prefix, const QString& peerText, const QString& suffix,
                       const QFontMetricsF& metrics, qreal width)
{
    const QString peer = oneLinePeerText(peerText);
    const qreal room = width - metrics.horizontalAdvance(prefix) - metrics.horizontalAdvance(suffix);
    QString shortened = metrics.elidedText(peer, Qt::ElideRight, room);
    // With no room at all the peer's part is still marked as cut, never silently dropped.
    if (shortened.isEmpty() && !peer.isEmpty())
        shortened = Ellipsis;
    return prefix + isolatedPeerText(shortened) + suffix;
}

} // namespace zd
