#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

// What the program is asked on its command line: help, its version, or to run with some files to
// queue for upload. Files are named as the caller sees them (relative to the caller's folder, a
// name after `--` may start with a dash) and come out as absolute paths, so that a running window
// elsewhere can take them.
class CommandLine {
public:
    enum class Outcome { Run, Help, Version, Error };

    CommandLine();

    // `arguments` begins with the program's own name, as QCoreApplication::arguments() does.
    Outcome parse(const QStringList& arguments, const QString& workingDirectory);

    QStringList files() const { return m_files; }
    // What is wrong with the arguments, in one line, for standard error.
    QString errorText() const { return m_parser.errorText(); }
    QString helpText() const { return m_parser.helpText(); }
    static QString versionText();

    // Answers --help and --version (on standard output) before any window or display is needed,
    // and without a word to a running window: the exit status then, nothing otherwise.
    static std::optional<int> answerWithoutWindow(int argc, char** argv);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QStringList m_files;
};

} // namespace zd
