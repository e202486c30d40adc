/*
 * Keeps the latest stop signal in a flag for the program to poll, and can later end the process by
 * it.
 */
#include "StopSignals.h"

#include <unistd.h>

#include <csignal>

namespace kalto {
namespace {

volatile std::sig_atomic_t arrived = 0;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void NoteSignal(int signal) { arrived = signal; }

}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : StopSignals) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int StopSignal() { return arrived; }

// Needs a signal to have arrived. Unblocking lets the raise take effect at once; otherwise the
// exit status tells, 143 for SIGTERM (15).
void DieOfStopSignal() {
    const int signal = arrived;
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    _exit(128 + signal);
}

}  // namespace kalto
