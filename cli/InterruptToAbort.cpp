#include "cli/InterruptToAbort.h"

#include <csignal>

namespace talvik::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void noteInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

InterruptToAbort::InterruptToAbort(AppState& app) : m_app(app) {
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler steps aside after the first Ctrl+C, so that a second one ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

InterruptToAbort::~InterruptToAbort() {
    std::signal(SIGINT, SIG_DFL);
}

void InterruptToAbort::pumpEvents() {
    if (g_interrupted) m_app.abortRequested = true;
}

bool InterruptToAbort::interrupted() {
    return g_interrupted != 0;
}

}  // namespace talvik::cli
