// zuvectl: the puck from a terminal and from scripts, on the window's link (BluetoothManager over
// BlueZ) without any of its screens.
#include "Commands.h"
#include "CtlArguments.h"
#include "CtlOutput.h"
#include "PuckSession.h"

#include "core/InterruptWatch.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <unistd.h>

using namespace zd;
using namespace zd::ctl;

namespace {

QCoro::Task<std::optional<Failure>> runCommand(PuckSession& session)
{
    switch (session.request().command) {
    case Command::Scan: return runScan(session);
    case Command::Upload: return runUpload(session);
    case Command::Backup: return runBackup(session);
    case Command::Ask: return runAsk(session);
    case Command::Telemetry: return runTelemetry(session);
    }
    return runScan(session);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuvectl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZD_VERSION));

    const auto parsed = parseArguments(app.arguments());
    if (const CtlText* text = std::get_if<CtlText>(&parsed)) {
        std::fputs(text->text.toUtf8().constData(), text->status == ExitStatus::Success ? stdout : stderr);
        return int(text->status);
    }
    const CtlRequest request = std::get<CtlRequest>(parsed);

    // The link's own warnings (BlueZ's errors word for word) are for --verbose: standard error
    // is for the failure in the window's words. QT_LOGGING_RULES still turns them on.
    if (!request.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("zd.*=false"));
    CtlOutput output(request.json, ::isatty(STDOUT_FILENO) == 1);
    StopSource stop;
    InterruptWatch interrupts;
    QObject::connect(&interrupts, &InterruptWatch::interruptRequested, &app, [stop]() mutable { stop.requestStop(); });

    std::optional<Failure> failure;
    {
        PuckSession session(request, output, stop);
        failure = QCoro::waitFor(runCommand(session));
    }
    if (!failure)
        return int(ExitStatus::Success);
    output.failure(*failure);
    return int(failure->status);
}
