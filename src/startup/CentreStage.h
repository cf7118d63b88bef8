#pragma once

#include "RevealLook.h"
#include "SearchWords.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zd {

// The middle of the start-up screen in the later phases: the secure-link progress while
// connecting, the voice authentication's bars and typed phrase, the identity confirmed seal.
// Nothing in the other phases.
void drawCentreStage(QPainter& painter, QSizeF size, reveal::Phase phase, double tp);
// Where it draws in `phase` (empty where it draws nothing).
QRectF centreStageBounds(QSizeF size, reveal::Phase phase);

// While no puck is in range: the indeterminate spinner over "SCANNING FOR PUCKS…" (or what the
// search says after a while), or, when Bluetooth cannot be used, a still symbol over the reason.
void drawSearch(QPainter& painter, QSizeF size, double t, const reveal::SearchWords& words);
QRectF searchBounds(QSizeF size);
// Where the control to go on without a puck, of size `control`, sits: centred under the caption.
QRectF continueControlArea(QSizeF size, QSizeF control);

} // namespace zd
