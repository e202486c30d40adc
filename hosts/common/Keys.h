// The keys a scene listens to, as a set a host holds per frame.
#pragma once

#include <cstddef>
#include <string>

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

// Key names joined by '+' in text[from, to), e.g. "up+right": the names of
// key scripts and options, enter, up, down, left and right.
struct KeyNames {
    KeySet keys;           // all of them, or 0 when one is unknown
    size_t unknownAt;      // the first unknown name: where it starts in text
    size_t unknownLength;  // and its length
};
KeyNames ReadKeyNames(const std::string& text, size_t from, size_t to);

// The names ReadKeyNames knows, for messages: "enter, up, down, left, right".
extern const char KeyNameList[];

}  // namespace kalto
