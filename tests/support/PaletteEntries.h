// Colour-table entries written as the tests read them.
#pragma once

#include <ostrel/WindowsTypes.h>

namespace ostrel::test {

struct Entry {
    int blue, green, red, reserved;
};

inline bool operator==(const RGBQUAD& q, const Entry& e) {
    return q.rgbBlue == e.blue && q.rgbGreen == e.green && q.rgbRed == e.red &&
           q.rgbReserved == e.reserved;
}

// Whether every entry still holds the 0xA5 marker tests write first.
inline bool TableIsMarked(const RGBQUAD (&table)[256]) {
    for (const RGBQUAD& q : table)
        if (!(q == Entry{0xA5, 0xA5, 0xA5, 0xA5})) return false;
    return true;
}

}  // namespace ostrel::test
