#pragma once

#include "link/LinkRecords.h"

#include <QColor>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <optional>

namespace zd {

class BluetoothManager;

// What the Transfer screen shows, as plain functions of the link's published state. The widgets
// only paint these.

// "500 B", "1.0 KB", "1.5 KB", … up to gigabytes, whatever the size.
QString formatSize(qint64 bytes);

// The files an upload would still send: pending, sending or finalizing.
QList<QueuedFile> pendingFiles(const QList<QueuedFile>& queue);

// Whether the upload button may be pressed: something to send, or files being hashed that the
// upload will wait for. Whether the selected puck is still listed is left to the upload itself,
// which says so in the event log.
bool canUpload(bool isSending, const QList<QueuedFile>& queue, bool filesHashing, bool hasSelection);
bool canUpload(const BluetoothManager& bt);

// "UPLOADING…" while sending; else "UPLOAD TO " and the selected puck's name in upper case, on one
// line, when it is listed; else "UPLOAD".
QString uploadButtonLabel(bool isSending, const std::optional<QString>& selectedDeviceName);
QString uploadButtonLabel(const BluetoothManager& bt);
// The button's label as painted in `width` of `metrics`: "UPLOAD TO " stays whole and the puck's
// name, isolated from it, gives way with "…". Other labels are ours and stay as they are.
QString fittedUploadLabel(const QString& label, const QFontMetricsF& metrics, qreal width);

// A file being hashed: its share hashed so far (0 for an empty file), and "Hashing… " with that
// share as a whole percentage, cut and never rounded.
double hashingProgress(const HashingFile& file);
QString hashingStatusText(const HashingFile& file);

// The overall progress as a whole percentage, cut and never rounded: 0.999 is "99%".
QString percentText(double overallProgress);

// The status line's dot: the accent while sending, green when connected, amber while scanning,
// faint otherwise; it pulses while sending or scanning.
QColor dotColor(const BluetoothManager& bt);
bool dotPulses(const BluetoothManager& bt);

// The status line: the dot's colour and pulse, where the link stands (the state's summary, or
// why Bluetooth cannot be used, or the failure of the last attempt), the latest event.
struct StatusLineLook {
    QColor dotColour;
    bool pulses;
    QString summary;
    QString event; // empty: no event, and no separator before it
    QColor summaryColour; // a problem reads as a warning, not as a footnote
};
StatusLineLook statusLineLook(const BluetoothManager& bt);

// The footer: the progress and its percentage while sending, CLEAR while files are queued or
// hashed (not
// while sending), and the upload button's text and whether it may be pressed.
struct FooterLook {
    bool sending;
    double progress;
    QString percent;
    bool hasFiles;
    QString uploadLabel;
    bool uploadEnabled;
};
FooterLook footerLook(const BluetoothManager& bt);

// A puck's row: live when the link is connected to a puck of its name; its detail line is the
// signal strength and the start of its identifier.
bool isLive(const LinkState& state, const ZuveDevice& device);
QString puckDetailLine(const ZuveDevice& device);
// The name a row shows and is read by: the peer's name on one line, or the mark every puck
// advertises when its name is empty.
QString puckRowName(const ZuveDevice& device);

} // namespace zd
