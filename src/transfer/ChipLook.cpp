/*
 * Maps a file's transfer or hashing state to what its chip shows: the symbol, colours, texts,
 * progress and remove-button state. FileChip applies the result as it is, so every per-state
 * choice for a chip is made here.
 */
#include "ChipLook.h"

#include "TransferDerived.h"

#include "kit/ZuveTheme.h"

#include <algorithm>

#include <QCoreApplication>

namespace zd {

namespace {
double fileProgress(const QueuedFile& file)
{
    // A size below 1 byte gives 0 instead of a division by zero.
    if (file.size < 1)
        return 0;
    // Sent bytes are capped at the size: 500 of 2000 gives 0.25, and 3000 of 2000 gives 1.
    return double(std::min(file.sentBytes, file.size)) / double(file.size);
}
} // namespace

ChipLook chipLook(const QueuedFile& file)
{
    using Kind = TransferStatus::Kind;
    const Kind kind = file.status.kind();
    ChipLook look;
    switch (kind) {
    case Kind::Pending:
        look.symbol = QStringLiteral("doc.fill");
        look.symbolColour = ZuveTheme::textDim();
        look.statusText = QCoreApplication::translate("Transfer", "Queued");
        look.textColour = ZuveTheme::textFaint();
        look.barColour = ZuveTheme::zuveBlue();
        break;
    case Kind::Sending:
    case Kind::Finalizing:
        look.symbol = QStringLiteral("arrow.up.circle.fill");
        look.symbolColour = ZuveTheme::zuveBlue();
        look.statusText = kind == Kind::Sending ? QCoreApplication::translate("Transfer", "Sending") : QCoreApplication::translate("Transfer", "Finalizing");
        // Sending and finalising share the blue look and differ only in the status word.
        look.textColour = look.barColour = ZuveTheme::zuveBlue();
        break;
    case Kind::Done:
        look.symbol = QStringLiteral("checkmark.circle.fill");
        look.symbolColour = look.textColour = look.barColour = ZuveTheme::okGreen();
        look.statusText = QCoreApplication::translate("Transfer", "Done");
        break;
    case Kind::Failed:
        look.symbol = QStringLiteral("exclamationmark.triangle.fill");
        look.symbolColour = look.textColour = look.barColour = ZuveTheme::errRed();
        // The failure's message follows the dash, so this status can run to more than one line.
        look.statusText = QCoreApplication::translate("Transfer", "Failed — %1").arg(file.status.message());
        break;
    }
    const bool pending = kind == Kind::Pending;
    // A pending file's bar is faint, at 18 % opacity.
    look.barOpacity = pending ? 0.18 : 1.0;
    look.progress = fileProgress(file);
    // Remove is disabled only while a file is sending or finalising. A done or failed file can
    // still be removed, though its button is dimmed to 0.4, like the disabled one.
    look.removable = kind != Kind::Sending && kind != Kind::Finalizing;
    look.removeOpacity = pending ? 1.0 : 0.4;
    return look;
}

ChipLook chipLook(const HashingFile& file)
{
    ChipLook look;
    look.symbol = QStringLiteral("doc.fill");
    look.symbolColour = ZuveTheme::textFaint();
    look.statusText = hashingStatusText(file);
    look.textColour = ZuveTheme::textFaint();
    look.barColour = ZuveTheme::textDim();
    look.barOpacity = 1.0;
    // The bar shows hashing's share, as given by hashingProgress, not bytes sent.
    look.progress = hashingProgress(file);
    // A file that is being hashed can always be removed, and its button is drawn at full opacity.
    look.removable = true;
    look.removeOpacity = 1.0;
    return look;
}

} // namespace zd
