#include "SourceUri.h"

#include <cstring>

#include "Keys.h"

namespace kalto::gst {
namespace {

constexpr char Scheme[] = "ostrel://";
// Shown in the refusal of an unknown name. Keep it in step with `known` in ReadPart, which decides
// what is accepted.
constexpr char Names[] = "keys, frames, reseed, pan, is-live";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// text[from, to) with %XX decoded; false on a '%' not followed by two hex
// digits. A '+' stays a '+'.
bool Decode(const std::string& text, size_t from, size_t to, std::string& decoded) {
    decoded.clear();
    decoded.reserve(to - from);
    for (size_t at = from; at < to; ++at) {
        if (text[at] != '%') {
            decoded += text[at];
            continue;
        }
        // Both digits must lie before `to`, so a '%' cut short by the end of the range is refused
        // instead of borrowing characters beyond it. For %2B, high is 2 and low is 11, giving 43,
        // the '+'.
        const int high = at + 2 < to ? HexValue(text[at + 1]) : -1;
        const int low = at + 2 < to ? HexValue(text[at + 2]) : -1;
        if (high < 0 || low < 0) return false;
        decoded += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return true;
}

bool ReadBoolean(const std::string& value, bool& on) {
    if (value == "true" || value == "1")
        on = true;
    else if (value == "false" || value == "0")
        on = false;
    else
        return false;
    return true;
}

// The query's part text[from, to), "name=value", into `read`; `seen`
// holds the names read so far, one bit each.
bool ReadPart(const std::string& text, size_t from, size_t to, SourceSettings& read, unsigned& seen,
              std::string& refusal) {
    const std::string part = text.substr(from, to - from);
    // Splitting comes before decoding, so a %3D never separates name from value, and a second '='
    // belongs to the value. Without any '=' the value is empty: "keys" alone is an empty script,
    // while "reseed" alone is refused.
    const size_t equals = part.find('=');
    std::string name, value;
    if (!Decode(part, 0, equals == std::string::npos ? part.size() : equals, name) ||
        !Decode(part, equals == std::string::npos ? part.size() : equals + 1, part.size(), value)) {
        refusal = QuoteShort(part) + ": a % not followed by two hex digits";
        return false;
    }
    static const char* const known[] = {"keys", "frames", "reseed", "pan", "is-live"};
    unsigned bit = 0;
    // A name's place in `known` is its bit in `seen`: "pan" at index 3 gives 8. Zero is left to
    // mean unknown.
    for (unsigned index = 0; index < sizeof known / sizeof known[0]; ++index)
        if (name == known[index]) bit = 1u << index;
    if (bit == 0) {
        refusal = QuoteShort(name) + ": unknown parameter (ostrel:// takes " + Names + ")";
        return false;
    }
    if ((seen & bit) != 0) {
        refusal = name + ": given more than once";
        return false;
    }
    seen |= bit;
    if (name == "keys") {
        std::string detail;
        read.keys = value;
        return ReadElementKeys(value, read.script, refusal, detail);
    }
    if (name == "frames") {
        read.frames = 0;
        // A bad character or too large a number sets Endless + 1, which is above Endless / 10, so
        // the digits after it cannot bring the count back into range. Testing before multiplying
        // also keeps the product from overflowing. An empty value stays 0 and is refused below.
        for (const char digit : value)
            read.frames = digit >= '0' && digit <= '9' && read.frames <= KeyScript::Endless / 10
                              ? read.frames * 10 + (digit - '0')
                              : KeyScript::Endless + 1;
        if (read.frames >= 1 && read.frames <= KeyScript::Endless) return true;
        refusal = "frames=" + QuoteShort(value) + ": expected 1 to 1000000000";
        return false;
    }
    if (name == "pan") {
        const KeyNames names = ReadKeyNames(value, 0, value.size());
        read.pan = names.keys;
        if (names.keys != 0 && (names.keys & KeyEnter) == 0) return true;
        refusal = "pan=" + QuoteShort(value) + ": arrows joined by + (up+right)";
        return false;
    }
    // Only "reseed" and "is-live" get this far. A name added to `known` needs its own branch
    // above, or it would be read as is-live.
    if (ReadBoolean(value, name == "reseed" ? read.reseed : read.isLive)) return true;
    refusal = name + "=" + QuoteShort(value) + ": expected true or false";
    return false;
}

// The characters a key script is written with, and the unreserved ones,
// stay as they are; any other byte is percent-encoded.
std::string Encode(const std::string& text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Unsigned, because a negative char shifted right would index before the start of Hex.
        // Byte 0xC3 becomes %C3.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || std::strchr("@,+-._~", c) != nullptr) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 15];
        }
    }
    return encoded;
}

}  // namespace

bool ReadElementKeys(const std::string& text, KeyScript& script, std::string& refusal,
                     std::string& detail) {
    KeyScriptFault fault;
    if (text.empty()) {
        script = KeyScript();
        return true;
    }
    if (KeyScript::Read(text, KeyScript::Endless, script, fault)) return true;
    refusal = "keys refused at " + fault.Token(text) + ": " + fault.reason;
    detail = "keys:\n" + fault.Excerpt(text);
    return false;
}

bool ReadSourceUri(const std::string& uri, SourceSettings& settings, std::string& refusal) {
    const size_t schemeLength = sizeof Scheme - 1;
    // Schemes are case-insensitive.
    bool ours = uri.size() >= schemeLength;
    // Setting bit 0x20 lowers a capital letter. It is applied to the six letters only, as it would
    // also turn some control characters into ':' or '/'.
    for (size_t at = 0; ours && at < schemeLength; ++at)
        ours = (uri[at] | (at < 6 ? 0x20 : 0)) == Scheme[at];
    if (!ours) {
        refusal = QuoteShort(uri) + ": not an ostrel:// address";
        return false;
    }
    if (uri.size() > schemeLength && uri[schemeLength] != '?') {
        refusal = QuoteShort(uri.substr(schemeLength)) +
                  ": ostrel:// takes a query and nothing else (ostrel://?keys=enter@140)";
        return false;
    }
    SourceSettings read;
    unsigned seen = 0;
    for (size_t from = schemeLength + 1; from < uri.size();) {
        size_t to = uri.find('&', from);
        if (to == std::string::npos) to = uri.size();
        if (to > from && !ReadPart(uri, from, to, read, seen, refusal)) return false;
        from = to + 1;
    }
    settings = std::move(read);
    return true;
}

std::string WriteSourceUri(const SourceSettings& settings) {
    std::string query;
    const auto add = [&query](const char* name, const std::string& value) {
        query += (query.empty() ? "?" : "&") + std::string(name) + "=" + value;
    };
    if (!settings.keys.empty()) add("keys", Encode(settings.keys));
    if (settings.frames != KeyScript::Endless) add("frames", std::to_string(settings.frames));
    if (settings.reseed) add("reseed", "true");
    if (settings.pan != 0) add("pan", KeyNamesOf(settings.pan));
    if (settings.isLive) add("is-live", "true");
    return Scheme + query;
}

}  // namespace kalto::gst
