#include "KeyScript.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "CommandLine.h"

namespace kalto {
namespace {

constexpr size_t TokenShown = 40;
constexpr size_t ContextShown = 30;

// A missing token has length 0; it is still shown with a caret.
bool Refuse(KeyScriptFault& fault, size_t at, size_t length, const std::string& reason) {
    fault = {at, length, reason};
    return false;
}

// A frame number written in text[from, to).
long FrameNumberAt(const std::string& text, size_t from, size_t to) {
    if (from == to || to - from > 9) return -1;
    long number = 0;
    for (size_t i = from; i < to; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// Where `what` first is in text[from, to), or `to`.
size_t FindIn(const std::string& text, size_t from, size_t to, char what) {
    return static_cast<size_t>(std::find(text.begin() + from, text.begin() + to, what) -
                               text.begin());
}

// Where the character at text[at] ends: after a whole UTF-8 sequence, or
// after one byte where none starts (a stray continuation byte, a cut,
// overlong or surrogate sequence), which a message shows as U+FFFD.
size_t CharacterEnd(const std::string& text, size_t at) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    size_t length = 1;
    unsigned low = 0x80, high = 0xBF;  // what the byte after the lead may be
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 1 || at + length > text.size()) return at + 1;
    for (size_t i = 1; i < length; ++i) {
        const unsigned c = byte(at + i);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return at + 1;
    }
    return at + length;
}

// The characters of text[from, to): what a terminal shows.
size_t Columns(const std::string& text, size_t from, size_t to) {
    size_t columns = 0;
    for (size_t i = from; i < to; i = CharacterEnd(text, i)) ++columns;
    return columns;
}

// `at` moved back by up to `count` characters.
size_t CharactersBack(const std::string& text, size_t at, size_t count) {
    for (; at > 0 && count > 0; --count) {
        size_t start = at - 1;
        for (size_t length = 2; length <= 4 && length <= at; ++length)
            if (CharacterEnd(text, at - length) == at) start = at - length;
        at = start;
    }
    return at;
}

// `at` moved on by up to `count` characters.
size_t CharactersOn(const std::string& text, size_t at, size_t count) {
    for (; at < text.size() && count > 0; --count) at = CharacterEnd(text, at);
    return at;
}

// text[from, to) as one line of valid UTF-8: control characters (a pasted
// line break, a tab) become spaces and bytes of no character U+FFFD, each
// still one column under which a caret can go.
std::string OneLine(const std::string& text, size_t from, size_t to) {
    std::string line;
    for (size_t i = from; i < to;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t end = CharacterEnd(text, i);
        if (end > to || (end == i + 1 && c >= 0x80)) {
            line += "\xEF\xBF\xBD";
            end = i + 1;
        } else if (c < 0x20 || c == 0x7F) {
            line += ' ';
        } else {
            line.append(text, i, end - i);
        }
        i = end;
    }
    return line;
}

std::string Quoted(const std::string& text, size_t from, size_t to) {
    const size_t cut = CharactersOn(text, from, TokenShown);
    return "\"" + OneLine(text, from, std::min(cut, to)) + (cut < to ? "...\"" : "\"");
}

// One entry of a script: `keys` held from frame `first` to `last`.
struct Entry {
    KeySet keys;
    long first;
    long last;
};

// Reads `text`, for a run of `frames` frames, into its entries in the
// order written. On a bad token returns false and describes it in `fault`.
bool ReadEntries(const std::string& text, long frames, std::vector<Entry>& entries,
                 KeyScriptFault& fault) {
    if (text.empty()) return Refuse(fault, 0, 0, "the script is empty");
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = FindIn(text, start, text.size(), ',');
        const size_t at = FindIn(text, start, end, '@');
        if (at == end)
            return Refuse(fault, start, end - start, "expected keys@frames, e.g. enter@40-45");

        const KeyNames names = ReadKeyNames(text, start, at);
        if (names.keys == 0)
            return Refuse(fault, names.unknownAt, names.unknownLength,
                          "unknown key " +
                              Quoted(text, names.unknownAt, names.unknownAt + names.unknownLength) +
                              " (keys: " + KeyNameList + ")");
        Entry entry{names.keys, 0, 0};

        const size_t firstEnd = FindIn(text, at, end, '-');
        entry.first = FrameNumberAt(text, at + 1, firstEnd);
        entry.last = firstEnd == end ? entry.first : FrameNumberAt(text, firstEnd + 1, end);
        if (entry.first < 0 || entry.last < 0)
            return Refuse(fault, at + 1, end - at - 1,
                          "expected a frame or a range of frames, e.g. 40 or 40-45");
        if (entry.last < entry.first)
            return Refuse(fault, at + 1, end - at - 1, "the range ends before it starts");
        // Frame 0 is made by Attach, before any key is read.
        if (entry.first == 0)
            return Refuse(fault, at + 1, firstEnd - at - 1,
                          "frame 0 is the start-up picture, made before any key is read: keys "
                          "act from frame 1");
        if (entry.last >= frames) {
            const size_t lastAt = firstEnd == end ? at + 1 : firstEnd + 1;
            return Refuse(fault, lastAt, end - lastAt,
                          "frame " + std::to_string(entry.last) + " is past the last frame, " +
                              std::to_string(frames - 1));
        }
        entries.push_back(entry);
        start = end + 1;
    }
    return true;
}

// The frames on which the keys held change, in frame order, and the keys
// held from each on.
std::vector<std::pair<long, KeySet>> Sweep(const std::vector<Entry>& entries) {
    // Each key is held where at least one of its entries covers the frame:
    // count, per key, the entries begun and not yet ended.
    // frame, and i + 1 where entry i begins or -(i + 1) after it ends
    std::vector<std::pair<long, int>> edges;
    edges.reserve(entries.size() * 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        edges.push_back({entries[i].first, static_cast<int>(i) + 1});
        edges.push_back({entries[i].last + 1, -static_cast<int>(i) - 1});
    }
    std::sort(edges.begin(), edges.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<long, KeySet>> changes;
    std::array<long, 8> covering{};
    for (size_t i = 0; i < edges.size();) {
        const long frame = edges[i].first;
        for (; i < edges.size() && edges[i].first == frame; ++i) {
            const int index = edges[i].second;
            const KeySet keys = entries[static_cast<size_t>(index > 0 ? index : -index) - 1].keys;
            for (size_t bit = 0; bit < covering.size(); ++bit)
                if (keys & (1u << bit)) covering[bit] += index > 0 ? 1 : -1;
        }
        KeySet held = 0;
        for (size_t bit = 0; bit < covering.size(); ++bit)
            if (covering[bit] > 0) held |= static_cast<KeySet>(1u << bit);
        const KeySet before = changes.empty() ? 0 : changes.back().second;
        if (held != before) changes.push_back({frame, held});
    }
    return changes;
}

}  // namespace

std::string QuoteShort(const std::string& text) { return Quoted(text, 0, text.size()); }

std::string KeyScriptFault::Token(const std::string& text) const {
    const size_t from = std::min(at, text.size());
    return Quoted(text, from, std::min(text.size(), at + length));
}

std::string KeyScriptFault::Excerpt(const std::string& text) const {
    const size_t from = std::min(at, text.size());
    const size_t tokenEnd = CharactersOn(text, from, TokenShown);
    const size_t to = std::min(std::min(text.size(), at + length), tokenEnd);
    const size_t start = CharactersBack(text, from, ContextShown);
    const size_t end = CharactersOn(text, to, ContextShown);
    const std::string before = start > 0 ? "..." : "";
    const std::string line = before + OneLine(text, start, end) + (end < text.size() ? "..." : "");
    // A token that starts at the end (a missing one) still gets its caret.
    const size_t carets = std::max<size_t>(1, Columns(text, from, to));
    return "  " + line + "\n  " + std::string(before.size() + Columns(text, start, from), ' ') +
           std::string(carets, '^');
}

bool KeyScript::Read(const std::string& text, long frames, KeyScript& script,
                     KeyScriptFault& fault) {
    std::vector<Entry> entries;
    if (!ReadEntries(text, frames, entries, fault)) return false;
    script.changes_ = Sweep(entries);
    return true;
}

// A refusal shows the bad token underlined in a window of the script.
KeyScript KeyScript::Parse(const std::string& text, long frames) {
    KeyScript script;
    KeyScriptFault fault;
    if (!Read(text, frames, script, fault))
        throw UsageError("--keys: " + fault.reason + "\n" + fault.Excerpt(text));
    return script;
}

KeySet KeyScript::KeysAt(long number) const {
    auto after =
        std::upper_bound(changes_.begin(), changes_.end(), number,
                         [](long frame, const auto& change) { return frame < change.first; });
    return after == changes_.begin() ? 0 : std::prev(after)->second;
}

// The keys of a script change only at its change frames, so the first
// difference, if any, is one of those of either script.
long KeyScript::FirstDifference(const KeyScript& other) const {
    auto mine = changes_.begin(), theirs = other.changes_.begin();
    while (mine != changes_.end() || theirs != other.changes_.end()) {
        long frame;
        if (theirs == other.changes_.end() ||
            (mine != changes_.end() && mine->first < theirs->first))
            frame = (mine++)->first;
        else
            frame = (theirs++)->first;
        if (KeysAt(frame) != other.KeysAt(frame)) return frame;
    }
    return NoDifference;
}

}  // namespace kalto
