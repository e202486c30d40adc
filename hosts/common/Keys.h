// The keys a scene listens to, as a set a host holds per frame.
#pragma once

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
KeySet KeyForVirtualKey(int virtualKey);

}  // namespace kalto
