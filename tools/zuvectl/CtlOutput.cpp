#include "CtlOutput.h"

#include "link/LogEscaping.h"

#include <QJsonDocument>

namespace zd::ctl {

CtlOutput::CtlOutput(bool json, bool terminal, std::FILE* out, std::FILE* err)
    : m_json(json), m_terminal(terminal), m_out(out), m_err(err)
{
}

void CtlOutput::writeLine(std::FILE* stream, const QByteArray& line)
{
    endProgress();
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fputc('\n', stream);
    // A script reading a pipe acts on each event as it happens, not when a buffer fills.
    std::fflush(stream);
}

void CtlOutput::event(const QString& name, QJsonObject fields, const QString& line)
{
    if (m_json) {
        fields.insert(QStringLiteral("event"), name);
        writeLine(m_out, QJsonDocument(fields).toJson(QJsonDocument::Compact));
    } else if (!line.isEmpty()) {
        writeLine(m_out, line.toUtf8());
    }
}

void CtlOutput::note(const QString& line)
{
    if (!m_json)
        writeLine(m_out, line.toUtf8());
}

void CtlOutput::progress(const QString& line)
{
    // Back to the line's start, the new text, and the rest of the old one erased.
    const QByteArray drawn = "\r" + line.toUtf8() + "\x1b[K";
    std::fwrite(drawn.constData(), 1, size_t(drawn.size()), m_out);
    std::fflush(m_out);
    m_progressShown = true;
}

void CtlOutput::endProgress()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void CtlOutput::failure(const Failure& failure)
{
    if (m_json)
        event(QStringLiteral("error"),
              {{QStringLiteral("status"), int(failure.status)},
               {QStringLiteral("kind"), statusName(failure.status)},
               {QStringLiteral("message"), failure.message}},
              {});
    // The message may carry a puck's own words: they must not drive the terminal.
    writeLine(m_err, QByteArrayLiteral("zuvectl: ") + escapeForLog(failure.message).toUtf8());
}

} // namespace zd::ctl
