// Arbitrary text as a key script, for a run of a length the input's first
// bytes pick. Either it reads, and the keys of every frame where they
// change agree with a plain reading of the entries' runs; or it is refused
// with a fault inside the text and a message of valid UTF-8 that quotes
// the bad token from the text, in a bounded window, with one caret per
// character.
// (The time each input may take is libFuzzer's -timeout.)
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>

#include "FuzzCheck.h"
#include "KeyScript.h"
#include "Utf8.h"

namespace {

// As messages show text: control characters as spaces, bytes of no
// character as U+FFFD.
std::string Shown(const std::string& text) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8Length(text, at);
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (length == 0)
            shown += "\xEF\xBF\xBD";
        else if (c < 0x20 || c == 0x7F)
            shown += ' ';
        else
            shown.append(text, at, length);
        at += length == 0 ? 1 : length;
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kalto::KeyScript;
    const long frames = size != 0 && data[0] < 128 ? 1 + data[0] * 997L : KeyScript::Endless;
    const std::string text(reinterpret_cast<const char*>(data) + (size != 0), size - (size != 0));
    KeyScript script;
    kalto::KeyScriptFault fault;
    if (KeyScript::Read(text, frames, script, fault)) {
        long previous = -1;
        for (const auto& [frame, keys] : script.Changes()) {
            Check(frame > previous && frame >= 1 && frame <= frames);
            Check(script.KeysAt(frame) == keys && script.KeysAt(frame - 1) != keys);
            previous = frame;
        }
        Check(script.KeysAt(0) == 0 && script.KeysAt(frames) == 0);
        Check(script.FirstDifference(script) == KeyScript::NoDifference);
        return 0;
    }
    Check(fault.at <= text.size() && fault.length <= text.size() - fault.at);
    Check(!fault.reason.empty());
    // The quote is of the token itself, from the text, cut to 40
    // characters ("..." says so).
    const std::string bad = Shown(text.substr(fault.at, fault.length));
    const std::string token = fault.Token(text);
    const bool cut = Utf8Characters(bad) > 40;
    Check(token.size() >= (cut ? 5u : 2u) && token.front() == '"' && token.back() == '"');
    Check(ValidUtf8(token));
    const std::string quoted = token.substr(1, token.size() - (cut ? 5 : 2));
    Check(bad.compare(0, quoted.size(), quoted) == 0);
    Check(Utf8Characters(quoted) == std::min<size_t>(40, Utf8Characters(bad)));
    // Two lines: the window, then as many carets as the token has
    // characters shown, each under its character.
    const std::string excerpt = fault.Excerpt(text);
    Check(ValidUtf8(excerpt));
    Check(excerpt.size() <= 2 * (2 + 3 + 100 * 4 + 3));
    const size_t lineEnd = excerpt.find('\n');
    Check(lineEnd != std::string::npos && excerpt.find('\n', lineEnd + 1) == std::string::npos);
    const std::string carets = excerpt.substr(lineEnd + 1);
    const size_t first = carets.find('^');
    Check(first != std::string::npos);
    Check(carets.size() - first == std::max<size_t>(1, Utf8Characters(quoted)));
    Check(first <= Utf8Characters(excerpt.substr(0, lineEnd)));
    return 0;
}
