#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of zuvectl as a process, its standard output and error kept apart, always ended when
// this goes (and by the kernel should the test itself die first).
class CtlRun {
public:
    ~CtlRun();

    void start(const QStringList& arguments);
    // Waits (running the event loop) until the process ends; false when it has not after `ms`.
    bool finish(int ms);
    // Waits until standard output holds `text`; false when the process ends or `ms` pass first.
    bool waitForOutput(const QString& text, int ms);
    void interrupt(); // Ctrl-C

    int status() const { return m_process.exitCode(); }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    QString out();
    QString err();
    QStringList outLines() { return out().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};
