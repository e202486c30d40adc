// Stopping a run cleanly when it is asked to stop (SIGINT, SIGTERM, SIGHUP).
//
// The handler only notes the signal and makes blocking calls return early
// (no SA_RESTART); the program checks between steps, removes what it has not
// finished, and then dies of the same signal, so that whoever started it
// sees how it ended.
#pragma once

namespace kalto {

// Installs the handlers. Also ignores SIGPIPE and SIGXFSZ, so that writing
// to a closed pipe or past the file-size limit fails like any other write
// (EPIPE, EFBIG) and is cleaned up instead of killing the program.
void CatchStopSignals();

// The stop signal that has arrived, or 0.
int StopSignal();

// Ends the process by the signal that arrived, as if it had not been caught.
[[noreturn]] void DieOfStopSignal();

}  // namespace kalto
