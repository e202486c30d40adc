// Which keys are held on which frames, from a script such as
// "enter@40-45,up+right@100-220,left@300": entries separated by commas,
// each a set of keys joined by '+', '@', and a frame or an inclusive range
// of frames. Keys: enter, up, down, left, right.
#pragma once

#include <string>
#include <vector>

#include "Keys.h"

namespace kalto {

class KeyScript {
public:
    // A script that holds no key.
    KeyScript() = default;

    // Reads `text` for a run of `frames` frames, in which keys can act on
    // frames 1 to frames - 1; throws UsageError pointing at the first bad
    // token.
    static KeyScript Parse(const std::string& text, long frames);

    // The keys held while frame `number` is made.
    KeySet KeysAt(long number) const;

private:
    struct Entry {
        KeySet keys;
        long first;
        long last;
    };
    std::vector<Entry> entries_;
};

}  // namespace kalto
