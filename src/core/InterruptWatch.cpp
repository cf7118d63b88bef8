#include "InterruptWatch.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zd {

namespace {

constexpr int WATCHED[] = {SIGINT, SIGTERM, SIGHUP};

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        // A second Ctrl-C while the first one is being honoured ends the program at once.
        struct sigaction again = {};
        again.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &again, nullptr);
        m_interrupted = true;
        emit interruptRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int watched : WATCHED)
        ::sigaction(watched, &action, nullptr);
}

InterruptWatch::~InterruptWatch()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (const int watched : WATCHED)
        ::sigaction(watched, &action, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace zd
