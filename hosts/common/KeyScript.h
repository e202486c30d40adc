// Which keys are held on which frames, from a script such as
// "enter@40-45,up+right@100-220,left@300": entries separated by commas,
// each a set of keys joined by '+', '@', and a frame or an inclusive range
// of frames. Keys: enter, up, down, left, right.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Keys.h"

namespace kalto {

// Why a script was refused: its bad token is text[at, at + length).
struct KeyScriptFault {
    size_t at = 0;
    size_t length = 0;
    std::string reason;
};

class KeyScript {
public:
    // A script that holds no key.
    KeyScript() = default;

    // Reads `text` for a run of `frames` frames, in which keys can act on
    // frames 1 to frames - 1, into `script`. On a bad token returns false,
    // describes it in `fault` and leaves `script` as it was.
    static bool Read(const std::string& text, long frames, KeyScript& script,
                     KeyScriptFault& fault);

    // Reads `text` as Read does; throws UsageError showing the first bad
    // token.
    static KeyScript Parse(const std::string& text, long frames);

    // A run with no last frame: every frame a script can name, up to
    // 999999999, is in it.
    static constexpr long Endless = 1000000000;

    // The keys held while frame `number` is made.
    KeySet KeysAt(long number) const;

    // The first frame on which the two scripts hold different keys, or
    // NoDifference.
    long FirstDifference(const KeyScript& other) const;
    static constexpr long NoDifference = -1;

private:
    struct Entry {
        KeySet keys;
        long first;
        long last;
    };
    std::vector<Entry> entries_;
};

}  // namespace kalto
