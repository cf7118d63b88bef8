/*
 * Turns zuvectl's arguments into a CtlRequest, or into text to print: help, the version, or an
 * argument error that carries ExitStatus::BadArguments. A first pass finds the command word. A
 * QCommandLineParser is then given the shared options plus only the options and positional words
 * that command takes, so a command's help lists only its own. Option values are checked after
 * parsing, and files are resolved to absolute paths.
 */
#include "CtlArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace zd::ctl {

namespace {

struct CommandInfo {
    Command command;
    QString name;
    QString summary;
};

// The order here is the order of the general help listing.
const QList<CommandInfo>& commands()
{
    static const QList<CommandInfo> all{
        {Command::Scan, QStringLiteral("scan"), QStringLiteral("List the pucks nearby, strongest first.")},
        {Command::Upload, QStringLiteral("upload"), QStringLiteral("Send files to a puck.")},
        {Command::Backup, QStringLiteral("backup"), QStringLiteral("Pull a backup from a puck and check it.")},
        {Command::Ask, QStringLiteral("ask"), QStringLiteral("Ask the puck's assistant a question.")},
        {Command::Telemetry, QStringLiteral("telemetry"), QStringLiteral("Print the puck's telemetry as JSON lines.")},
    };
    return all;
}

QString generalHelp()
{
    QString text = QStringLiteral(
        "Usage: zuvectl [--json] COMMAND [OPTIONS] [ARGUMENTS]\n"
        "The Zuve Puck from a terminal and from scripts, over BlueZ.\n\nCommands:\n");
    for (const CommandInfo& info : commands())
        text += QStringLiteral("  %1  %2\n").arg(info.name.leftJustified(10), info.summary);
    text += QStringLiteral(
        "\nOptions for every command:\n"
        "  --json         One JSON object per event on standard output.\n"
        "  --seconds N    Listen N seconds for pucks before choosing one (default 3).\n"
        "  --verbose      Write the link's event log to standard error.\n"
        "  -h, --help     Show the help (of a command: zuvectl COMMAND --help).\n"
        "  --version      Show the version.\n"
        "\nExit status: 0 success, 1 other failure, 2 bad arguments, 3 no Bluetooth, 4 no puck,\n"
        "5 ambiguous puck, 6 rejected by the puck, 7 link lost, 130 interrupted (Ctrl-C).\n"
        "See zuvectl(1).\n");
    return text;
}

// The message points to the general help, and the exit status is BadArguments.
CtlText badArguments(const QString& why)
{
    return {QStringLiteral("zuvectl: %1\nTry 'zuvectl --help'.\n").arg(why), ExitStatus::BadArguments};
}

} // namespace

std::variant<CtlRequest, CtlText> parseArguments(const QStringList& arguments)
{
    // The command is the first word that is not an option; options that take no value may come
    // before it ("zuvectl --json scan").
    std::optional<CommandInfo> chosen;
    // For "zuvectl --json scan", --json is skipped and scan is chosen; the first word that is not
    // an option must be a command, or parsing stops with unknown command.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(QLatin1Char('-')))
            continue;
        for (const CommandInfo& info : commands())
            if (info.name == arguments[i])
                chosen = info;
        if (!chosen)
            return badArguments(QStringLiteral("unknown command '%1'").arg(arguments[i]));
        break;
    }

    QCommandLineParser parser;
    // Options may also follow the positional words, as in "zuvectl scan --json".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON object per event on standard output."));
    const QCommandLineOption verbose(QStringLiteral("verbose"), QStringLiteral("Write the link's event log to standard error."));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Listen this many seconds for pucks (default 3)."), QStringLiteral("N"));
    const QCommandLineOption puck(QStringLiteral("puck"),
                                  QStringLiteral("The puck to use, by name or id (or the id's first characters)."),
                                  QStringLiteral("NAME|ID"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Save the backup in DIR."), QStringLiteral("DIR"));
    const QCommandLineOption audio(QStringLiteral("audio"), QStringLiteral("Save a spoken answer to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption follow(QStringLiteral("follow"), QStringLiteral("Every sample until Ctrl-C, not only the first."));
    // These four are accepted with every command and without one.
    parser.addOptions({version, json, verbose, seconds});

    // Without a command, the parser still runs so that --help and --version can be answered; Scan
    // is never returned in that case, because a missing command fails below.
    const Command command = chosen ? chosen->command : Command::Scan;
    if (chosen) {
        parser.setApplicationDescription(chosen->summary);
        parser.addPositionalArgument(chosen->name, QStringLiteral("The command."));
        // Every command except scan lets the caller choose a puck.
        if (command != Command::Scan)
            parser.addOption(puck);
        switch (command) {
        case Command::Scan: break;
        case Command::Upload:
            parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files to send, in this order."),
                                         QStringLiteral("FILE…"));
            break;
        case Command::Backup: parser.addOption(out); break;
        case Command::Ask:
            parser.addOption(audio);
            parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The question."));
            break;
        case Command::Telemetry: parser.addOption(follow); break;
        }
    }

    if (!parser.parse(arguments))
        return badArguments(parser.errorText());
    // Version is checked before help, so giving both prints the version.
    if (parser.isSet(version))
        return CtlText{QStringLiteral("zuvectl %1\n").arg(QCoreApplication::applicationVersion())};
    // Qt's usage line reads "[options] ask TEXT"; the replacement moves the command first, giving
    // "ask [options] TEXT".
    if (parser.isSet(help))
        return CtlText{chosen ? parser.helpText().replace(QStringLiteral("[options] ") + chosen->name,
                                                          chosen->name + QStringLiteral(" [options]"))
                              : generalHelp()};
    if (!chosen)
        return badArguments(QStringLiteral("no command given"));

    CtlRequest request;
    request.command = command;
    request.json = parser.isSet(json);
    request.verbose = parser.isSet(verbose);
    if (parser.isSet(seconds)) {
        bool ok = false;
        request.seconds = parser.value(seconds).toDouble(&ok);
        // Accepted values lie above 0 and up to 3600, so "0.5" is accepted, while "0", "abc" and
        // "7200" are rejected.
        if (!ok || request.seconds <= 0 || request.seconds > 3600)
            return badArguments(QStringLiteral("--seconds takes a number of seconds above 0, not '%1'").arg(parser.value(seconds)));
    }
    if (command != Command::Scan && parser.isSet(puck)) {
        request.puck = parser.value(puck);
        if (request.puck->isEmpty())
            return badArguments(QStringLiteral("--puck takes a name or an id"));
    }

    QStringList words = parser.positionalArguments();
    // chosen is set here, because a missing command has already returned. indexOf removes only the
    // first match, so in "ask ask" the second word stays as the question.
    words.removeAt(words.indexOf(chosen->name)); // the command itself
    switch (command) {
    case Command::Upload:
        if (words.isEmpty())
            return badArguments(QStringLiteral("upload needs at least one FILE"));
        for (const QString& word : std::as_const(words)) {
            const QFileInfo file(word);
            // The link skips whatever is not a regular file without a word; a script is told.
            if (!file.isFile() || !file.isReadable())
                return badArguments(QStringLiteral("cannot read '%1' as a file").arg(word));
            // Files keep the order given, as absolute paths.
            request.files << file.absoluteFilePath();
        }
        return request;
    case Command::Ask:
        // The question words are joined with single spaces, so "ask what is it" gives "what is
        // it".
        request.question = words.join(QLatin1Char(' '));
        if (request.question.trimmed().isEmpty())
            return badArguments(QStringLiteral("ask needs the question's TEXT"));
        if (parser.isSet(audio)) {
            request.audioPath = parser.value(audio);
            if (request.audioPath.isEmpty())
                return badArguments(QStringLiteral("--audio takes a FILE"));
        }
        return request;
    case Command::Scan:
    case Command::Backup:
    case Command::Telemetry:
        if (!words.isEmpty())
            return badArguments(QStringLiteral("unexpected '%1'").arg(words.first()));
        if (command == Command::Backup && parser.isSet(out)) {
            request.outDir = parser.value(out);
            if (request.outDir.isEmpty())
                return badArguments(QStringLiteral("--out takes a DIR"));
        }
        // follow applies only to telemetry.
        request.follow = command == Command::Telemetry && parser.isSet(follow);
        return request;
    }
    // Reached only if command holds a value outside the listed enumerators.
    return request;
}

} // namespace zd::ctl
