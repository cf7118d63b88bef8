#pragma once

#include <QFont>
#include <QString>

namespace zd {

// `text` cut at its head so that it fits in `maxLines` lines of `width` when wrapped: the start
// of a long text is replaced by "…", its end stays visible.
QString elideHead(const QString& text, const QFont& font, double width, int maxLines);

// How many lines `text` takes in `font` wrapped to `width`, breaking at words where it can.
int wrappedLineCount(const QString& text, const QFont& font, double width);

} // namespace zd
