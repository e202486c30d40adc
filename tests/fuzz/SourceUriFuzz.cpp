// Arbitrary text as the query of an ostrel:// address. Either it reads,
// and the address written from what was read reads back to the same
// settings; or it is refused with a message of one short line.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <string>

#include "FuzzCheck.h"
#include "SourceUri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kalto::KeyScript;
    using kalto::gst::SourceSettings;
    const std::string uri = "ostrel://?" + std::string(reinterpret_cast<const char*>(data), size);
    SourceSettings settings;
    std::string refusal;
    if (!kalto::gst::ReadSourceUri(uri, settings, refusal)) {
        Check(!refusal.empty() && refusal.find('\n') == std::string::npos);
        // A quoted piece is at most 40 characters (counted as the key
        // script's quotes count them: stray UTF-8 continuation bytes go
        // with the character before them).
        const auto characters = std::count_if(refusal.begin(), refusal.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        Check(characters < 200);
        return 0;
    }
    Check(settings.frames >= 1 && settings.frames <= KeyScript::Endless);
    Check((settings.pan & kalto::KeyEnter) == 0);
    SourceSettings again;
    Check(kalto::gst::ReadSourceUri(kalto::gst::WriteSourceUri(settings), again, refusal));
    Check(again.keys == settings.keys && again.frames == settings.frames &&
          again.reseed == settings.reseed && again.pan == settings.pan &&
          again.isLive == settings.isLive);
    Check(again.script.FirstDifference(settings.script) == KeyScript::NoDifference);
    return 0;
}
