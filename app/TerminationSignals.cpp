/*
 * Carries ending signals out of the handler and into the Qt event loop through a pipe. The handler
 * writes to one end; a notifier on the other end runs readSignals(), which drains the pipe and
 * makes one callback per byte. The pipe is global because a signal handler receives no object
 * pointer.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

namespace talvik {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};

extern "C" void writeSignalToPipe(int number) {
    // write() may change errno, which the interrupted code could be about to check.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds a request to end; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace
#endif

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
#ifdef Q_OS_UNIX
    // An open pipe belongs to another instance; this one then gets no notifier, and its destructor
    // leaves the pipe alone.
    if (g_pipe[0] >= 0 || ::pipe(g_pipe) != 0) return;
    // Non-blocking ends keep the handler from hanging on a full pipe and let the read loop stop at
    // an empty one.
    for (int end : g_pipe) ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kEndingSignals) ::sigaction(number, &action, nullptr);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifdef Q_OS_UNIX
    if (!m_notifier) return;
    for (int number : kEndingSignals) ::signal(number, SIG_DFL);
    delete m_notifier;
    for (int& end : g_pipe) {
        ::close(end);
        end = -1;
    }
#endif
}

void TerminationSignals::readSignals() {
#ifdef Q_OS_UNIX
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        if (m_onSignal) m_onSignal(static_cast<unsigned char>(byte));
#endif
}

}  // namespace talvik
