#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace zd::sim {

// Misbehaviour a simulated puck can be told to show, so that tests can prove the link survives it.
struct PuckFaults {
    // Connecting.
    std::optional<QString> refuseConnection; // fail every attempt with this description
    bool ignoreConnection = false;           // never answer an attempt at all

    // Discovery.
    std::optional<QString> serviceDiscoveryError;
    bool hideService = false; // list other services only
    std::optional<QString> characteristicDiscoveryError;
    QList<QUuid> missingCharacteristics;
    bool ctrlWithoutNotify = false; // the control characteristic lacks the notify property

    // Acknowledgements of control messages.
    double ackDelay = 0.02;                    // seconds between a control write and its answer
    int acksToDrop = 0;                        // the next this many answers are never sent
    bool duplicateAcks = false;                // every answer is sent twice
    std::optional<QString> rejectBegin;        // answer "BEGIN" with ok=false and this msg
    std::optional<QString> rejectEnd;          // answer "END" with ok=false and this msg
    std::optional<QByteArray> ackReplacement;  // send these bytes in place of every answer

    // Writes of file data.
    std::optional<QString> writeError;     // report writes to the data characteristic as failed…
    int writeErrorAfterChunks = 0;         // …once this many chunks were taken in
    bool neverReportWrites = false;        // never report writes to the data characteristic
    std::optional<int> dropLinkAfterChunks; // end the link once this many chunks were taken in
    bool dropRightBehindWriteReport = false; // that drop is reported straight after the chunk's write report
    bool corruptData = false;              // damage what arrives, so the digest check fails

    // Inbound channels.
    std::optional<int> stallBackupAfterFrames; // stop sending a backup after this many data frames
    qint64 backupSizeSkew = 0;                 // announce this many bytes more (or fewer) than sent
    bool damageBackupCrc = false;              // send a whole archive whose gzip CRC does not match
    int strayBackupFramesFirst = 0;            // data frames sent before a backup's start frame
    bool malformedFrames = false;              // garbage on every channel before each real message
};

} // namespace zd::sim
