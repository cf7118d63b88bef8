#pragma once

#include "RevealLook.h"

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

// The indeterminate spinner and "SCANNING FOR PUCKS…" while no puck is in range.
void drawScanning(QPainter& painter, QSizeF size, double t);
QRectF scanningBounds(QSizeF size);

} // namespace zd
