#include "CommandLine.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

#include <cstdio>

namespace zd {

namespace {

// The options QGuiApplication and QApplication take out of the arguments themselves.
bool isQtOption(const QString& name)
{
    static const QStringList qtOptions{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qmljsdebugger"),      QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"),      QStringLiteral("reverse"),
        QStringLiteral("session"),    QStringLiteral("style"),              QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"), QStringLiteral("display"),           QStringLiteral("geometry"),
        QStringLiteral("name"),       QStringLiteral("title"),              QStringLiteral("visual"),
        QStringLiteral("nograb"),     QStringLiteral("dograb"),             QStringLiteral("sync"),
    };
    return qtOptions.contains(name);
}

} // namespace

CommandLine::CommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and exit."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("The companion for Zuve Pucks: find pucks nearby, send them files, pull backups and talk to their "
                       "assistant.\nFiles named here are queued for upload on the Transfer section, in the window "
                       "already open when there is one."));
    // Qt's own options are single-dash words (-platform, -style); they must not read as letters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Files to queue for upload."),
                                   QStringLiteral("[FILE…]"));
}

CommandLine::Outcome CommandLine::parse(const QStringList& arguments, const QString& workingDirectory)
{
    const bool parsed = m_parser.parse(arguments);
    // Help and the version are answered even beside a mistake: that is when they are wanted.
    if (m_parser.isSet(m_help))
        return Outcome::Help;
    if (m_parser.isSet(m_version))
        return Outcome::Version;
    if (!parsed)
        return Outcome::Error;
    const QDir here(workingDirectory);
    m_files.clear();
    for (const QString& name : m_parser.positionalArguments())
        m_files.append(QDir::cleanPath(here.absoluteFilePath(name)));
    return Outcome::Run;
}

QString CommandLine::versionText()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
        + QLatin1Char('\n');
}

std::optional<int> CommandLine::answerWithoutWindow(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CommandLine line;
    switch (line.parse(arguments, QDir::currentPath())) {
    case Outcome::Help: {
        // The help names the program as it was called, which only an application knows.
        QCoreApplication app(argc, argv);
        std::fputs(line.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    case Outcome::Version: std::fputs(versionText().toLocal8Bit().constData(), stdout); return 0;
    case Outcome::Error: {
        // Qt's own options are taken by QApplication, which needs a display: any other mistake
        // is told without one.
        const QStringList unknown = line.m_parser.unknownOptionNames();
        if (!std::all_of(unknown.begin(), unknown.end(), isQtOption)) {
            std::fprintf(stderr, "zire-dozever: %s\nTry 'zire-dozever --help'.\n", qPrintable(line.errorText()));
            return 2;
        }
        break;
    }
    case Outcome::Run: break;
    }
    return std::nullopt;
}

} // namespace zd
