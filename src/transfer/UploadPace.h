#pragma once

#include "TransferRate.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace zd {

class Clock;
class UploadQueue;

// How fast the running upload goes: the rate and time left of the file being sent and of the
// whole queue, as texts for its chip and the footer. Bytes are sampled as the queue reports them;
// the texts are worked out again every REFRESH_INTERVAL seconds of the clock while the upload
// sends, so a stall shows as it happens, and not at all while nothing is sent.
class UploadPace : public QObject {
    Q_OBJECT
public:
    static constexpr double REFRESH_INTERVAL = 0.5;

    UploadPace(const UploadQueue& queue, Clock& clock, QObject* parent = nullptr);

    // The file being sent, if any, and its text ("14.2 KB/s · 0:38 left", or empty while there is
    // nothing to show yet).
    const QString& sendingFileId() const { return m_fileId; }
    QString fileText(const QString& id) const { return id == m_fileId ? m_fileText : QString(); }
    // The same for every byte the upload still has to send.
    const QString& queueText() const { return m_queueText; }

signals:
    void changed();

private:
    void sample();
    void refresh();
    void scheduleRefresh();
    void showOnceKnown();
    double now() const;
    void stop();

    const UploadQueue& m_queue;
    Clock& m_clock;
    QDateTime m_origin;

    // Bytes each file had sent when last seen: the queue's rate counts what moved since, so that
    // files finishing, failing, being removed or starting over never make it run backwards.
    QHash<QString, qint64> m_lastSent;
    qint64 m_queueMoved = 0;
    std::optional<TransferRate> m_queueRate;
    QString m_fileId;
    std::optional<TransferRate> m_fileRate;

    QString m_fileText;
    QString m_queueText;
    bool m_refreshScheduled = false;
};

} // namespace zd
