// Arbitrary text as the query of an ostrel:// address. Either it reads,
// and the address written from what was read reads back to the same
// settings; or it is refused with a message of one short line of valid
// UTF-8.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "FuzzCheck.h"
#include "SourceUri.h"
#include "Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kalto::KeyScript;
    using kalto::gst::SourceSettings;
    const std::string uri = "ostrel://?" + std::string(reinterpret_cast<const char*>(data), size);
    SourceSettings settings;
    std::string refusal;
    if (!kalto::gst::ReadSourceUri(uri, settings, refusal)) {
        Check(!refusal.empty() && refusal.find('\n') == std::string::npos);
        // One line of valid UTF-8 whatever the address held (a quoted piece
        // is at most 40 characters).
        Check(ValidUtf8(refusal) && Utf8Characters(refusal) < 200);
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
