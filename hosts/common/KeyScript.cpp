#include "KeyScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "CommandLine.h"

namespace kalto {
namespace {

bool Refuse(KeyScriptFault& fault, size_t at, size_t length, const std::string& reason) {
    fault = {at, length == 0 ? 1 : length, reason};
    return false;
}

// A frame number written in text[from, to).
long FrameNumberAt(const std::string& text, size_t from, size_t to) {
    if (from == to || to - from > 9) return -1;
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    return std::strtol(text.substr(from, to - from).c_str(), nullptr, 10);
}

}  // namespace

bool KeyScript::Read(const std::string& text, long frames, KeyScript& script,
                     KeyScriptFault& fault) {
    if (text.empty()) return Refuse(fault, 0, 1, "the script is empty");
    KeyScript read;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const size_t at = text.find('@', start);
        if (at == std::string::npos || at >= end)
            return Refuse(fault, start, end - start, "expected keys@frames, e.g. enter@40-45");

        const KeyNames names = ReadKeyNames(text, start, at);
        if (names.keys == 0)
            return Refuse(fault, names.unknownAt, names.unknownLength,
                          "unknown key \"" + text.substr(names.unknownAt, names.unknownLength) +
                              "\" (keys: " + KeyNameList + ")");
        Entry entry{names.keys, 0, 0};

        const size_t dash = text.find('-', at);
        const size_t firstEnd = dash != std::string::npos && dash < end ? dash : end;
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
        read.entries_.push_back(entry);
        start = end + 1;
    }
    script = std::move(read);
    return true;
}

// A refusal shows the script with the bad token underlined.
KeyScript KeyScript::Parse(const std::string& text, long frames) {
    KeyScript script;
    KeyScriptFault fault;
    if (!Read(text, frames, script, fault))
        throw UsageError("--keys: " + fault.reason + "\n  " + text + "\n  " +
                         std::string(fault.at, ' ') + std::string(fault.length, '^'));
    return script;
}

KeySet KeyScript::KeysAt(long number) const {
    KeySet keys = 0;
    for (const Entry& entry : entries_)
        if (number >= entry.first && number <= entry.last) keys |= entry.keys;
    return keys;
}

// The keys of a script change only where an entry begins or ends, so the
// first difference, if any, is one of those frames.
long KeyScript::FirstDifference(const KeyScript& other) const {
    std::vector<long> changes;
    for (const KeyScript* script : {this, &other})
        for (const Entry& entry : script->entries_) {
            changes.push_back(entry.first);
            changes.push_back(entry.last + 1);
        }
    std::sort(changes.begin(), changes.end());
    for (long frame : changes)
        if (KeysAt(frame) != other.KeysAt(frame)) return frame;
    return NoDifference;
}

}  // namespace kalto
