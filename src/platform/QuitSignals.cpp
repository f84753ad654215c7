#include "platform/QuitSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lirwen {

namespace {

int g_pipe[2] = { -1, -1 };
std::atomic<bool> g_installed { false };

void onQuitSignal(int signal)
{
    const int saved = errno; // the interrupted code may read errno next
    const char byte = char(signal);
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void QuitSignals::install()
{
    if (g_installed.exchange(true))
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    struct sigaction action { };
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        // Ignored at start (nohup, a shell's background job): the starter wants it ignored.
        struct sigaction started { };
        if (sigaction(signal, nullptr, &started) == 0 && !(started.sa_flags & SA_SIGINFO)
            && started.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    install();
    if (g_pipe[0] < 0)
        return;
    m_notifier.emplace(g_pipe[0], QSocketNotifier::Read);
    connect(&*m_notifier, &QSocketNotifier::activated, this, [this] {
        if (const std::optional<int> signal = takePending())
            emit quitRequested(*signal);
    });
}

std::optional<int> QuitSignals::takePending()
{
    if (g_pipe[0] < 0)
        return std::nullopt;
    char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return std::nullopt;
    return int(byte);
}

} // namespace lirwen
