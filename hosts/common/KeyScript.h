// Which keys are held on which frames, from a script such as
// "enter@40-45,up+right@100-220,left@300": entries separated by commas,
// each a set of keys joined by '+', '@', and a frame or an inclusive range
// of frames. Keys: enter, up, down, left, right.
//
// The one reader of key scripts, for the renderer, the viewer and the
// plugins. Cost: reading is linear in the script's length, plus a sort of
// its entries; the keys of a frame are found in logarithmic time.
// tests/data/key-scripts.tsv holds cases that every reader must agree on.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Keys.h"

namespace kalto {

// Why a script was refused: its bad token is text[at, at + length), empty
// where a token is missing.
struct KeyScriptFault {
    size_t at = 0;
    size_t length = 0;
    std::string reason;

    // The bad token in double quotes, cut to its first 40 characters. Both
    // quote on one line of valid UTF-8: control characters show as spaces,
    // bytes that are no UTF-8 character as U+FFFD.
    std::string Token(const std::string& text) const;
    // Two lines, each indented by two spaces: a window of the script around
    // the bad token (at most 100 characters; "..." marks a cut), and carets
    // under the token, one a character (UTF-8 aware).
    std::string Excerpt(const std::string& text) const;
};

// `text` in double quotes, cut to its first 40 characters.
std::string QuoteShort(const std::string& text);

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

    // Where the keys change: from frame `first` on (until the next change)
    // `second` is held. In frame order; empty for a script holding nothing.
    const std::vector<std::pair<long, KeySet>>& Changes() const { return changes_; }

private:
    std::vector<std::pair<long, KeySet>> changes_;
};

}  // namespace kalto
