#pragma once

#include "kit/TextStyles.h"

#include <QColor>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace zd {

// The medium, widely tracked face of zuveLabel, with the text as written.
TextStyle labelAsWritten(double size);

// A plain-text label of `text` in `style` and `colour`.
QLabel* styledLabel(const QString& text, const TextStyle& style, const QColor& colour, QWidget* parent);

// The stack most rows of the panels hold: a line in `titleStyle`, `textPrimary`, over a wrapping
// detail in `zuveBody(11)`, `textDim`.
QVBoxLayout* titleOverDetail(const QString& title, const TextStyle& titleStyle, const QString& detail, QWidget* parent);

} // namespace zd
