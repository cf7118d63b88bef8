// zuvectl upload: the window's acknowledged upload flow (uploadToSelected) to one puck, followed
// file by file: a progress bar on a terminal, one line per event otherwise.
#include "Commands.h"
#include "ProgressBar.h"
#include "PuckSession.h"
#include "TerminalWidth.h"

#include <QHash>
#include <QUrl>

namespace zd::ctl {

namespace {

constexpr double REDRAW_INTERVAL = 0.25; // a few redraws a second: readable, and cheap on a slow terminal

// Follows the queue's files and says what happens to each, once per change of status, and their
// progress at most every REDRAW_INTERVAL seconds.
class UploadReport {
public:
    // Holds the session and its output by reference, so the session must outlive the report;
    // `runUpload` keeps both alive for the whole command.
    explicit UploadReport(PuckSession& session) : m_session(session), m_out(session.output()) {}

    // Walks the whole queue on every queue signal; `follow` emits an event only when a file's
    // status kind differs from the last one seen, so unchanged files stay silent.
    void queueChanged()
    {
        for (const QueuedFile& file : m_session.link().queue())
            follow(file);
    }

    // Each of the three events is emitted at most once per report, because the flags are never
    // reset. "disconnected" is reported only after "connected" was.
    void stateChanged(const ZuveDevice& puck)
    {
        const LinkState& state = m_session.link().state();
        if (state.is(LinkState::Kind::Connecting) && !m_connecting) {
            m_connecting = true;
            m_out.event(QStringLiteral("connecting"), PuckSession::puckJson(puck),
                        QStringLiteral("Connecting to %1…").arg(PuckSession::shownName(puck.name)));
        } else if (state.is(LinkState::Kind::Connected) && !m_connected) {
            m_connected = true;
            m_out.event(QStringLiteral("connected"), PuckSession::puckJson(puck),
                        QStringLiteral("Connected to %1.").arg(PuckSession::shownName(puck.name)));
        } else if (state.is(LinkState::Kind::Idle) && m_connected && !m_released) {
            m_released = true;
            m_out.event(QStringLiteral("disconnected"), {}, QStringLiteral("Disconnected."));
        }
    }

private:
    // A file first seen as Pending matches the default kind and emits nothing. A `lastDrawn` of -1
    // means the file has never been drawn.
    struct Followed {
        TransferStatus::Kind kind = TransferStatus::Kind::Pending;
        std::optional<FilePace> pace;
        double lastDrawn = -1;
    };

    // Seconds since the report was made, measured on the session's clock.
    double now() const { return double(m_origin.msecsTo(m_session.clock().now())) / 1000.0; }

    QJsonObject fileJson(const QueuedFile& file) const
    {
        return {{QStringLiteral("file"), file.url.toLocalFile()}, {QStringLiteral("name"), file.name},
                {QStringLiteral("size"), file.size}};
    }

    void follow(const QueuedFile& file)
    {
        // `operator[]` inserts a default `Followed` the first time a file id is seen.
        Followed& seen = m_files[file.id];
        const TransferStatus::Kind kind = file.status.kind();
        const QString name = PuckSession::shownName(file.name);
        if (kind != seen.kind) {
            seen.kind = kind;
            switch (kind) {
            case TransferStatus::Kind::Sending:
                // The pace is started only on Sending. A file that skips straight to Done has no
                // pace, so `draw` returns at once and no final bar is shown.
                seen.pace.emplace(now());
                m_out.event(QStringLiteral("sending"), fileJson(file),
                            m_out.drawsProgress() ? QString()
                                                  : QStringLiteral("Sending %1 (%2)…").arg(name, byteCount(file.size)));
                break;
            case TransferStatus::Kind::Done: {
                // The final draw runs before the "done" event and ignores the redraw interval, so
                // the last figures always appear.
                draw(file, seen, true);
                QJsonObject done = fileJson(file);
                done.insert(QStringLiteral("sha256"), file.sha256);
                m_out.event(QStringLiteral("done"), done, m_out.drawsProgress() ? QString() : QStringLiteral("Sent %1.").arg(name));
                break;
            }
            case TransferStatus::Kind::Failed: {
                // The progress line is closed before the failure is reported.
                m_out.endProgress();
                QJsonObject failed = fileJson(file);
                failed.insert(QStringLiteral("reason"), file.status.message());
                failed.insert(QStringLiteral("kind"), statusName(uploadFailureStatus(file.status.message())));
                m_out.event(QStringLiteral("failed"), failed,
                            QStringLiteral("%1 failed — %2").arg(name, PuckSession::shownName(file.status.message())));
                // Only the first failure is kept as the command's result; later failures are still
                // reported as events.
                if (!m_failure)
                    m_failure = Failure{uploadFailureStatus(file.status.message()),
                                        QStringLiteral("%1: %2").arg(file.name, file.status.message())};
                break;
            }
            case TransferStatus::Kind::Pending:
            case TransferStatus::Kind::Finalizing: break;
            }
        }
        // Asked on every queue change while bytes move or the file is being finalized; `draw`
        // throttles the output itself.
        if (kind == TransferStatus::Kind::Sending || kind == TransferStatus::Kind::Finalizing)
            draw(file, seen, false);
    }

    void draw(const QueuedFile& file, Followed& seen, bool last)
    {
        if (!seen.pace)
            return;
        // Every sample reaches the pace even when the redraw is skipped, so the rate stays based
        // on all reports.
        seen.pace->record(file.sentBytes);
        const double at = now();
        // For example, after a draw at 1.00 s, a call at 1.10 s is skipped and one at 1.25 s
        // draws. The first draw (`lastDrawn` -1) and the last draw always go through.
        if (!last && seen.lastDrawn >= 0 && at - seen.lastDrawn < REDRAW_INTERVAL)
            return;
        seen.lastDrawn = at;
        ProgressFigures figures{PuckSession::shownName(file.name), file.sentBytes, file.size,
                                seen.pace->bytesPerSecond(at), last ? std::nullopt : seen.pace->secondsLeft(at, file.size)};
        // A terminal gets a redrawn bar and JSON output gets "progress" events. Plain text on a
        // non-terminal gets no progress lines, only the sending and sent lines.
        if (m_out.drawsProgress()) {
            m_out.progress(progressBarLine(figures, terminalColumns()));
            if (last)
                m_out.endProgress();
        } else if (m_out.json()) {
            QJsonObject progress = fileJson(file);
            progress.insert(QStringLiteral("sent"), file.sentBytes);
            if (figures.bytesPerSecond)
                progress.insert(QStringLiteral("bytesPerSecond"), *figures.bytesPerSecond);
            if (figures.secondsLeft)
                progress.insert(QStringLiteral("secondsLeft"), *figures.secondsLeft);
            m_out.event(QStringLiteral("progress"), progress, {});
        }
    }

public:
    const std::optional<Failure>& failure() const { return m_failure; }

private:
    PuckSession& m_session;
    CtlOutput& m_out;
    // Valid because `m_session` is declared above, so it is already bound when this initializer
    // runs.
    QDateTime m_origin = m_session.clock().now();
    QHash<QString, Followed> m_files;
    std::optional<Failure> m_failure;
    bool m_connecting = false;
    bool m_connected = false;
    bool m_released = false;
};

} // namespace

QCoro::Task<std::optional<Failure>> runUpload(PuckSession& session)
{
    auto finding = session.findPuck();
    const std::variant<ZuveDevice, Failure> found = co_await finding;
    // A puck that cannot be found ends the command with that failure before anything is queued.
    if (const Failure* failure = std::get_if<Failure>(&found))
        co_return *failure;
    const ZuveDevice puck = std::get<ZuveDevice>(found);
    BluetoothManager& bt = session.link();

    UploadReport report(session);
    // `report` is declared before `watch`, so `watch` is destroyed first and its connections end
    // before the report they point at.
    QObject watch; // the report's connections end with this command
    QObject::connect(&bt, &BluetoothManager::queueChanged, &watch, [&report] { report.queueChanged(); });
    QObject::connect(&bt, &BluetoothManager::stateChanged, &watch, [&report, puck] { report.stateChanged(puck); });

    QList<QUrl> urls;
    for (const QString& path : session.request().files)
        urls << QUrl::fromLocalFile(path);
    // Select, enqueue, then upload, so the upload goes to this puck with these files.
    bt.select(puck);
    bt.enqueue(urls);
    bt.uploadToSelected();

    // True only when no upload is held, nothing is sending or hashing, the link is in none of the
    // four busy states, and no queued file is unfinished.
    const auto over = [&bt] {
        const bool linkBusy = bt.state().is(LinkState::Kind::Connecting) || bt.state().is(LinkState::Kind::Discovering)
                              || bt.state().is(LinkState::Kind::Connected) || bt.state().is(LinkState::Kind::Disconnecting);
        return !bt.uploads().hasUpload() && !bt.isSending() && bt.hashingFiles().isEmpty() && !linkBusy
               && std::none_of(bt.queue().cbegin(), bt.queue().cend(), [](const QueuedFile& f) { return f.status.isUnfinished(); });
    };
    // An upload takes as long as its files do; the link's own time-outs end one that cannot go on.
    auto uploading = session.waitUntil(over, 1e9);
    co_await uploading;
    if (session.stop().stopRequested()) {
        session.output().endProgress();
        // Cutting the report off here keeps it from adding its own "disconnected" event.
        QObject::disconnect(&bt, nullptr, &watch, nullptr); // the release says so itself
        auto release = session.disconnect();
        co_await release;
        co_return PuckSession::interrupted();
    }
    // A lost link takes precedence over any per-file failure the report kept.
    if (bt.linkProblem())
        co_return Failure{ExitStatus::LinkLost, *bt.linkProblem()};
    // Empty when every file finished without failing, which the caller treats as success.
    co_return report.failure();
}

} // namespace zd::ctl
