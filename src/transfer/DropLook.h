#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

namespace zd {

// The drop box's outline: dashed while the queue is empty, in the accent while files hover.
struct DropOutline {
    QColor colour;
    bool dashed;
};
DropOutline dropOutline(bool targeted, bool queueEmpty);

// The prompt of the empty drop box, at rest or while files hover.
struct DropPrompt {
    QString symbol;
    QColor symbolColour;
    bool glow;
    QString text;
    QColor textColour;
};
DropPrompt dropPrompt(bool targeted);

// What the drop box says for a while after a drop that added nothing to the queue (only folders,
// devices or vanished files were dropped); none when the drop added something.
std::optional<QString> dropNote(qsizetype added);

// The local files a drag carries, in their order, when it carries any (a list of file URLs, as
// file managers send them); none for anything else, which the drop box turns away.
std::optional<QList<QUrl>> draggedFiles(const QMimeData& data);

} // namespace zd
