// The keys a scene listens to (KeyBits.h) and their names in key scripts
// and options.
#pragma once

#include <cstddef>
#include <string>

#include "KeyBits.h"

namespace kalto {

// Key names joined by '+' in text[from, to), e.g. "up+right": the names of
// key scripts and options, enter, up, down, left and right.
struct KeyNames {
    KeySet keys;           // all of them, or 0 when one is unknown
    size_t unknownAt;      // the first unknown name: where it starts in text
    size_t unknownLength;  // and its length
};
KeyNames ReadKeyNames(const std::string& text, size_t from, size_t to);

// The names of `keys` joined by '+', as ReadKeyNames reads them: "up+right".
std::string KeyNamesOf(KeySet keys);

// The names ReadKeyNames knows, for messages: "enter, up, down, left, right".
extern const char KeyNameList[];

}  // namespace kalto
