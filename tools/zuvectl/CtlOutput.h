#pragma once

#include "ExitStatus.h"

#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace zd::ctl {

// Where zuvectl's events go: for a person one line each (and a progress line redrawn in place
// on a terminal), for a script one JSON object per line. Failures are said on standard error in
// both cases, in the window's words.
class CtlOutput {
public:
    CtlOutput(bool json, bool terminal, std::FILE* out = stdout, std::FILE* err = stderr);

    bool json() const { return m_json; }
    // Whether a progress line may be redrawn in place: a person's terminal.
    bool drawsProgress() const { return !m_json && m_terminal; }

    // One event: {"event": name, …fields} for a script, `line` (when not empty) for a person.
    void event(const QString& name, QJsonObject fields, const QString& line);
    // A line for a person only (a table's heading); scripts get the events alone.
    void note(const QString& line);
    // Replaces the progress line on the terminal with `line`.
    void progress(const QString& line);
    // Ends a progress line left on the terminal, keeping it shown.
    void endProgress();
    // The failure on standard error, and as an "error" event for a script.
    void failure(const Failure& failure);

private:
    void writeLine(std::FILE* stream, const QByteArray& line);

    bool m_json;
    bool m_terminal;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_progressShown = false;
};

} // namespace zd::ctl
