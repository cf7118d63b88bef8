#include "StdoutCapture.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    m_file = std::tmpfile();
    m_savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(m_file), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    ::dup2(m_savedStdout, STDOUT_FILENO);
    ::close(m_savedStdout);
    std::fclose(m_file);
}

QStringList StdoutCapture::lines() const
{
    std::fflush(stdout);
    QByteArray all;
    char buffer[4096];
    const long end = std::ftell(m_file);
    std::rewind(m_file);
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
        all.append(buffer, qsizetype(n));
    std::fseek(m_file, end, SEEK_SET);
    QStringList lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    lines.removeLast(); // the text after the last newline is not a complete line
    return lines;
}
