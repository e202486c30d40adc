// The hidden temporaries an output is written to before it takes its final
// name: ".NAME.partial-PID-XXXXXX" beside it, locked (flock) by the process
// that writes it for as long as it may still need it. A run killed outright
// (SIGKILL, a crash, a power cut) cannot remove its own; the next run for
// the same final name removes those whose process is gone: no lock held
// and no process with that number.
#pragma once

#include <string>

namespace kalto {

// The mkstemp pattern of a temporary for `final`, beside it.
std::string TemporaryPattern(const std::string& final);

// Marks the temporary open as `descriptor` as in use until the descriptor
// (or a duplicate of it) is closed; false when it is claimed already.
bool ClaimTemporary(int descriptor);

// Removes the temporaries for `final` that no living process claims;
// best effort, and never anything but such a temporary.
void RemoveAbandonedTemporaries(const std::string& final);

}  // namespace kalto
