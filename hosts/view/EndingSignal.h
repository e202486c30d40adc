// Ending on SIGTERM and SIGINT the way a well-behaved program does: the
// handler only notes the signal; the frame loop sees it within a few
// milliseconds and lets everything be released; then the program ends by
// the same signal, so whoever started it (a screensaver daemon, a shell)
// sees that it ended as asked.
#pragma once

namespace kalto {

// Installs the handlers; call before anything that could install its own.
void CatchEndingSignals();

// The signal caught so far, or 0.
int EndingSignal();

// Ends the process by `signal`, as it would have ended with no handler.
[[noreturn]] void EndBySignal(int signal);

}  // namespace kalto
