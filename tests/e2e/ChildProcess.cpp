/*
 * Runs a helper program under QProcess with standard output and error merged, and keeps everything
 * read so far in m_output for output() and waitForOutput(). The child asks the kernel for SIGKILL
 * when its parent dies, and stop() kills it outright.
 */
#include "ChildProcess.h"

#include <QTest>

#include <csignal>
#include <sys/prctl.h>

bool ChildProcess::start(const QString& program, const QStringList& arguments)
{
    m_output.clear();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(program, arguments);
    return m_process.waitForStarted(10000);
}

QString ChildProcess::output()
{
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_output;
}

bool ChildProcess::waitForOutput(const QString& text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return output().contains(text) || !running(); }, timeoutMs)
           && output().contains(text);
}

void ChildProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}
