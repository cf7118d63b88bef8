#pragma once

#include <QFontMetricsF>
#include <QString>

namespace zd {

// Text a peer controls (a puck's advertised name) as it may be shown: on one line, with control
// characters (line breaks, escapes, bidi overrides) turned into visible replacements, and isolated
// from the words around it (Unicode first-strong isolate … pop directional isolate), so that
// nothing inside it can break a line or reorder the text beside it.
QString oneLinePeerText(const QString& text);
QString isolatedPeerText(const QString& text);
// The same, shortened with "…" to fit `width` in `metrics`: the peer's part gives way, the
// surrounding fixed words (`prefix`, `suffix`, which are ours) stay whole.
QString elidedPeerText(const QString& prefix, const QString& peerText, const QString& suffix,
                       const QFontMetricsF& metrics, qreal width);

} // namespace zd
