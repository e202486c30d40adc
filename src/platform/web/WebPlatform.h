// What the page's side of the WebAssembly module tells the platform layer
// and asks of it: the page owns the keyboard, and a repaint request is only
// counted, since the page draws every frame anyway.
#pragma once

#include <stdint.h>

namespace ostrel::platform {

// The keys a page can hold, as bits of one number.
enum WebKey : uint32_t {
    WebKeyEnter = 1u << 0,
    WebKeyUp = 1u << 1,
    WebKeyDown = 1u << 2,
    WebKeyLeft = 1u << 3,
    WebKeyRight = 1u << 4,
};

// The keys held from now on, a combination of WebKey bits.
void SetHeldKeys(uint32_t keys);

// How many repaint requests the scene has made so far.
uint32_t RepaintRequests();

}  // namespace ostrel::platform
