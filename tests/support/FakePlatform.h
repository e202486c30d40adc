// A scripted stand-in for the module's platform services, linked into the
// unit tests in place of a real system.
#pragma once

#include <ostrel/WindowsTypes.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "../../src/platform/Platform.h"

namespace ostrel::fake {

// What the host window had in front of it when a repaint was requested.
struct Repaint {
    void* window;
    std::vector<uint8_t> frame;    // the watched frame's content, if any
    std::vector<RGBQUAD> colours;  // the watched colour table's content, if any
};

struct PlatformState {
    std::set<int> heldKeys;
    std::vector<int> keyQueries;  // every key asked about, in order
    std::vector<Repaint> repaints;
    const uint8_t* watchedFrame = nullptr;
    const RGBQUAD* watchedColours = nullptr;
    // What the display delivers; nothing at all when empty.
    std::optional<std::vector<platform::PaletteEntry>> systemPalette;
    bool failAllocations = false;
    int allocations = 0;
    int frees = 0;
    std::vector<void*> freed;
};

PlatformState& Platform();
void ResetPlatform();

}  // namespace ostrel::fake
