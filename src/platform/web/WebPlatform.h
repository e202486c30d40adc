// Between the web platform and the page's side of the WebAssembly module
// (hosts/web/PageHost.cpp): the page host answers the key query, and a
// repaint request is only counted, since the page draws every frame anyway.
#pragma once

#include <stdint.h>

namespace ostrel::platform {

// Whether the page holds the key with this virtual-key code: defined by
// the page host, linked into the same module.
bool PageKeyDown(int virtualKey);

// How many repaint requests the scene has made so far.
uint32_t RepaintRequests();

}  // namespace ostrel::platform
