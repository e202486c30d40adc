/*
 * Keeps the latest caught signal in one flag that the program polls, and can later end the process
 * by it.
 */
#include "EndingSignal.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace kalto {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteSignal(int signal) { caught = signal; }

}  // namespace

void CatchEndingSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int EndingSignal() { return caught; }

void EndBySignal(int signal) {
    // The default action comes back first; otherwise raise would only run NoteSignal again and
    // return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Only reached if the signal is blocked.
    std::_Exit(128 + signal);
}

}  // namespace kalto
