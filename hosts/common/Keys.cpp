/*
 * Turns key names joined by '+' into a set of key bits and back; both directions walk one table,
 * so a name is read as it is written.
 */
#include "Keys.h"

#include <algorithm>

namespace kalto {

namespace {

const struct {
    const char* name;
    Key key;
} names[] = {
    {"enter", KeyEnter}, {"up", KeyUp}, {"down", KeyDown}, {"left", KeyLeft}, {"right", KeyRight}};

}  // namespace

// A key added to the table above must be added here by hand.
const char KeyNameList[] = "enter, up, down, left, right";

KeyNames ReadKeyNames(const std::string& text, size_t from, size_t to) {
    KeyNames read{0, 0, 0};
    // With <= an empty name is still looked up and refused: "up+" over [0, 3) ends with a name at
    // 3 of length 0, returned as {0, 3, 0}.
    for (size_t name = from; name <= to;) {
        // Searched within the entry only, so a script reads in linear time.
        const size_t plus = static_cast<size_t>(
            std::find(text.begin() + name, text.begin() + to, '+') - text.begin());
        KeySet key = 0;
        for (const auto& entry : names)
            if (text.compare(name, plus - name, entry.name) == 0) key = entry.key;
        if (key == 0) return {0, name, plus - name};
        read.keys |= key;
        name = plus + 1;
    }
    return read;
}

std::string KeyNamesOf(KeySet keys) {
    std::string written;
    for (const auto& entry : names)
        if ((keys & entry.key) != 0)
            written += (written.empty() ? "" : "+") + std::string(entry.name);
    return written;
}

}  // namespace kalto
