/*
 * Runs the program under test as a child process that the destructor or the kernel kills, and
 * accumulates its output across reads.
 */
#include "CtlRun.h"

#include <QTest>

#include <csignal>
#include <sys/prctl.h>

CtlRun::~CtlRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

void CtlRun::start(const QStringList& arguments)
{
    // Runs in the child before exec, so the child is killed if the test process dies first.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QStringLiteral(ZD_ZUVECTL), arguments);
    m_process.waitForStarted(10000);
}

bool CtlRun::finish(int ms)
{
    return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, ms);
}

bool CtlRun::waitForOutput(const QString& text, int ms)
{
    // Stops waiting early once the process ends, then checks again, so an exit without the text
    // yields false.
    return QTest::qWaitFor([&] { return out().contains(text) || m_process.state() == QProcess::NotRunning; }, ms)
           && out().contains(text);
}

void CtlRun::interrupt()
{
    ::kill(pid_t(m_process.processId()), SIGINT);
}

QString CtlRun::out()
{
    // Each read drains the pipe, so output is appended and every call returns everything read so
    // far.
    m_out += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_out;
}

QString CtlRun::err()
{
    m_err += QString::fromUtf8(m_process.readAllStandardError());
    return m_err;
}
