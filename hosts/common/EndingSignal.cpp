/*
 * Holds one signal number in `caught`, which the handler and NoteEndingSignal() set and the
 * program polls through EndingSignal() before it ends itself with EndBySignal().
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
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int EndingSignal() { return caught; }

void NoteEndingSignal(int signal) {
    // A signal already caught wins.
    if (caught == 0) caught = signal;
}

void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // A blocked signal would stay pending and raise would return, so it is unblocked first.
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    // Not reached: the signal is delivered before raise returns.
    std::_Exit(128 + signal);
}

}  // namespace kalto
