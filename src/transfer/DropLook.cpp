/*
 * Holds the drop box's decisions apart from the widget, each depending only on its arguments: the
 * outline, the prompt's look, the note after a drop, and which URLs of a drag count as files.
 */
#include "DropLook.h"

#include "kit/ZuveTheme.h"

#include <QCoreApplication>
#include <QMimeData>

namespace zd {

DropOutline dropOutline(bool targeted, bool queueEmpty)
{
    // Hovering wins over the other states. Otherwise an empty queue gets the panel stroke and a
    // filled one a faint accent at 35 %.
    QColor colour = targeted     ? ZuveTheme::zuveBlue()
                    : queueEmpty ? ZuveTheme::panelStroke()
                                 : withOpacity(ZuveTheme::zuveBlue(), 0.35);
    // The dashes follow the queue alone, so hovering over an empty box keeps them.
    return {colour, queueEmpty};
}

DropPrompt dropPrompt(bool targeted)
{
    if (targeted)
        return {QStringLiteral("tray.and.arrow.down.fill"), ZuveTheme::zuveBlue(), true, QCoreApplication::translate("Transfer", "Release to add"),
                ZuveTheme::textPrimary()};
    return {QStringLiteral("tray.and.arrow.down"), ZuveTheme::textFaint(), false, QCoreApplication::translate("Transfer", "Drop files here"),
            ZuveTheme::textDim()};
}

std::optional<QString> dropNote(qsizetype added)
{
    // A count of zero, or a negative one, brings the note.
    if (added > 0)
        return std::nullopt;
    return QCoreApplication::translate("Transfer", "Nothing added — folders and device files can't be sent");
}

std::optional<QList<QUrl>> draggedFiles(const QMimeData& data)
{
    if (!data.hasUrls())
        return std::nullopt;
    QList<QUrl> files;
    // URLs that are not local files are left out: file a, a web link and file c give a and c. If
    // none remain, there is no list.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url);
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

} // namespace zd
