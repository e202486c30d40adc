// The keys a scene listens to, as bits of one number, and the Windows
// virtual-key code each stands for: their one definition, for every host
// and for the web page (the build writes the page's constants from this
// file, web/make-key-bits.py). Needs no library, so the freestanding
// WebAssembly module uses it too.
#pragma once

#include <ostrel/HostServices.h>

namespace kalto {

enum Key : unsigned {
    KeyEnter = 1u << 0,
    KeyUp = 1u << 1,
    KeyDown = 1u << 2,
    KeyLeft = 1u << 3,
    KeyRight = 1u << 4,
};

// Keys held down during one frame, a combination of Key bits.
using KeySet = unsigned;

// The key the module means by a Windows virtual-key code, or 0 for a key
// no scene listens to.
constexpr KeySet KeyForVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case KALTO_VK_RETURN:
            return KeyEnter;
        case KALTO_VK_UP:
            return KeyUp;
        case KALTO_VK_DOWN:
            return KeyDown;
        case KALTO_VK_LEFT:
            return KeyLeft;
        case KALTO_VK_RIGHT:
            return KeyRight;
        default:
            return 0;
    }
}

}  // namespace kalto
