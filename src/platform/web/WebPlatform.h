// What the page's side of the WebAssembly module asks of the web platform:
// a repaint request is only counted, since the page draws every frame
// anyway. The key query is the page host's KaltoHostKeyDown
// (include/ostrel/HostServices.h), linked into the same module.
#pragma once

#include <stdint.h>

namespace ostrel::platform {

// How many repaint requests the scene has made so far.
uint32_t RepaintRequests();

}  // namespace ostrel::platform
