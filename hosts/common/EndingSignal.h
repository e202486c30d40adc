// Ending on SIGTERM, SIGINT and SIGHUP the way a well-behaved program does:
// the handler only notes the signal (and, with no SA_RESTART, makes a call
// that blocks return early); the program sees it within a few milliseconds,
// lets everything be released and removes what it has not finished; then
// it ends by the same signal, so whoever started it (a screensaver daemon,
// a shell) sees that it ended as asked.
#pragma once

namespace kalto {

// Installs the handlers; call before anything that could install its own.
// Also ignores SIGPIPE and SIGXFSZ, so that writing to a pipe nobody reads
// or past the file-size limit fails like any other write (EPIPE, EFBIG) and
// is cleaned up instead of killing the program.
void CatchEndingSignals();

// The signal caught so far, or 0.
int EndingSignal();

// Ends the run as if `signal` had been caught: for a failure that a filter
// dies of, such as a write to a pipe whose reader has gone (SIGPIPE).
void NoteEndingSignal(int signal);

// Ends the process by `signal`, as it would have ended with no handler.
[[noreturn]] void EndBySignal(int signal);

}  // namespace kalto
