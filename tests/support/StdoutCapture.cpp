#include "StdoutCapture.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <string>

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
    // Read through a descriptor of our own: moving the shared file position back and forth would
    // make later output overwrite what was already written.
    const int reader = ::open(("/proc/self/fd/" + std::to_string(::fileno(m_file))).c_str(), O_RDONLY);
    ssize_t n = 0;
    while (reader >= 0 && (n = ::read(reader, buffer, sizeof buffer)) > 0)
        all.append(buffer, qsizetype(n));
    if (reader >= 0)
        ::close(reader);
    QStringList lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    lines.removeLast(); // the text after the last newline is not a complete line
    return lines;
}
