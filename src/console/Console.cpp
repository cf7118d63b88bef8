/*
 * Keeps the console's transcript as a list of ConsoleLine records and answers typed commands. run
 * trims the input, echoes it, picks a reply by the lower-cased first word, drops the oldest lines
 * past MaxLines and then emits linesChanged once. Each line gets a fresh QUuid, so a view can tell
 * which lines stayed across a trim.
 */
#include "Console.h"

#include "link/BluetoothManager.h"

namespace zd {

namespace {
bool isSpace(QChar c)
{
    // Line breaks are neither a tab nor a space separator, so trimSpaces leaves them in place.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
} // namespace

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // For "\t help  " begin stops at 2 and end at 6, giving "help"; an all-space text meets in the
    // middle and yields an empty string.
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

Console::Console(QObject* parent) : QObject(parent)
{
    append(QStringLiteral("ZUVE CONNECT // console ready. type `help`."), QStringLiteral("sys"));
}

void Console::append(QString text, QString kind)
{
    m_lines.append(ConsoleLine{QUuid::createUuid(), std::move(text), std::move(kind)});
}

void Console::run(const QString& input, const BluetoothManager& bt)
{
    const QString line = trimSpaces(input);
    if (line.isEmpty())
        return;
    append(QStringLiteral("> ") + line, QStringLiteral("in"));

    // Only the plain space separates words: a tab stays inside its word.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    // Safe because the trimmed line is non-empty and starts with a character that is not a plain
    // space, so the split yields at least one word.
    const QString command = words.first().toLower();
    const QStringList arguments = words.mid(1);

    if (command == u"help") {
        append(QStringLiteral("commands: status · scan · whoami · say <text> · clear"), QStringLiteral("out"));
    } else if (command == u"status") {
        append(bt.state().is(LinkState::Kind::Connected) ? QStringLiteral("LINK: secure · AES-CCM · 0 bytes egress")
                                                        : QStringLiteral("LINK: idle"),
               QStringLiteral("out"));
    } else if (command == u"scan") {
        append(QStringLiteral("scanning BLE… (demo) found: onyx-7f3a"), QStringLiteral("out"));
    } else if (command == u"whoami") {
        append(QStringLiteral("Zuve — Chief Artificial Intelligence. I run ops; the human signs."), QStringLiteral("zuve"));
    } else if (command == u"say") {
        // Words are rejoined with single spaces, so "say a   b" answers "Zuve: a b".
        append(QStringLiteral("Zuve: ") + arguments.join(u' '), QStringLiteral("zuve"));
    } else if (command == u"clear") {
        // Removes the echo of `clear` too, so the transcript ends up empty.
        m_lines.clear();
    } else {
        append(QStringLiteral("unknown: ") + command + QStringLiteral(" — try `help`"), QStringLiteral("err"));
    }

    // Trims from the front: with 201 lines, the single oldest one goes.
    if (m_lines.size() > MaxLines)
        m_lines.remove(0, m_lines.size() - MaxLines);
    emit linesChanged();
}

} // namespace zd
