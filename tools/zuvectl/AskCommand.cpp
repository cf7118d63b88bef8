// zuvectl ask: a question to the puck's assistant (ReplyChannel); its text answer, and its spoken
// answer saved when asked for.
#include "Commands.h"
#include "PuckSession.h"

#include <QSaveFile>

namespace zd::ctl {

namespace {
// Seconds given to waitUntil for the text answer and, when one is wanted, the spoken answer.
constexpr double ANSWER_PATIENCE = 60.0; // the assistant thinks before it answers
} // namespace

QCoro::Task<std::optional<Failure>> runAsk(PuckSession& session)
{
    BluetoothManager& bt = session.link();
    CtlOutput& out = session.output();
    const CtlRequest& request = session.request();

    auto finding = session.findPuck();
    const std::variant<ZuveDevice, Failure> found = co_await finding;
    if (const Failure* failure = std::get_if<Failure>(&found))
        co_return *failure;
    const ZuveDevice puck = std::get<ZuveDevice>(found);
    const bool wantsAudio = !request.audioPath.isEmpty();
    // The connection counts as ready only when the chat characteristic is known and, if an audio
    // file was asked for, the audio characteristic too.
    auto connecting = session.connect(puck, [&bt, wantsAudio] { return bt.chatChar() && (!wantsAudio || bt.audioChar()); });
    if (std::optional<Failure> failure = co_await connecting)
        co_return failure;

    // Only the first text and the first clip are kept; later ones are ignored.
    std::optional<QString> answer;
    std::optional<QByteArray> clip;
    // Owns both connections, so they are cut when it is destroyed, before the locals the lambdas
    // refer to go away.
    QObject watch;
    QObject::connect(&bt.replies(), &ReplyChannel::replied, &watch, [&answer](const QString& text) {
        if (!answer)
            answer = text;
    });
    QObject::connect(&bt.replies(), &ReplyChannel::spoke, &watch, [&clip](const QByteArray& bytes) {
        if (!clip)
            clip = bytes;
    });
    out.event(QStringLiteral("asked"), {{QStringLiteral("question"), request.question}}, {});
    bt.askZuve(request.question);
    // The waitUntil result is not used, because the checks below judge what arrived, whether or
    // not time ran out.
    auto answering = session.waitUntil([&] { return answer && (!wantsAudio || clip); }, ANSWER_PATIENCE);
    co_await answering;
    // Read before disconnecting, so it tells whether the link ended during the wait.
    const bool lost = !bt.peripheral();

    if (answer) {
        // The answer is the puck's text: each of its lines made safe for the terminal, the lines kept.
        QStringList lines = answer->split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = PuckSession::shownName(line);
        // The JSON event keeps the raw text, and the terminal gets each line passed through
        // shownName.
        out.event(QStringLiteral("answer"), {{QStringLiteral("text"), *answer}}, lines.join(QLatin1Char('\n')));
    }
    // The puck is let go before the file is saved, so a failed save still leaves the link
    // released.
    auto release = session.disconnect();
    co_await release;
    if (clip) {
        QSaveFile file(request.audioPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(*clip) != clip->size() || !file.commit())
            co_return Failure{ExitStatus::Failed,
                              QStringLiteral("Couldn't save the spoken answer to %1: %2").arg(request.audioPath, file.errorString())};
        out.event(QStringLiteral("audio"), {{QStringLiteral("path"), request.audioPath}, {QStringLiteral("bytes"), clip->size()}},
                  QStringLiteral("Spoken answer saved to %1 (%2 bytes).").arg(request.audioPath).arg(clip->size()));
    }
    // An interrupt takes precedence over a missing answer or a missing clip.
    if (session.stop().stopRequested())
        co_return PuckSession::interrupted();
    // A lost link is named first; otherwise the message tells a missing answer apart from an
    // answer that came without audio.
    if (!answer || (wantsAudio && !clip)) {
        if (lost)
            co_return Failure{ExitStatus::LinkLost, QStringLiteral("The link to %1 ended before it answered.").arg(puck.name)};
        co_return Failure{ExitStatus::LinkLost, !answer ? QStringLiteral("%1 did not answer.").arg(puck.name)
                                                        : QStringLiteral("%1 answered without speaking.").arg(puck.name)};
    }
    co_return std::nullopt;
}

} // namespace zd::ctl
