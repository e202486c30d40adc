/*
 * Answers the platform calls from one shared PlatformState: tests script it through Platform(),
 * and the calls read it and record what they were asked. State outlives a test, so ResetPlatform
 * has to run before the next.
 */
#include "FakePlatform.h"

#include <cstdlib>

#include <ostrel/Scene.h>

namespace ostrel::fake {

PlatformState& Platform() {
    static PlatformState state;
    return state;
}

void ResetPlatform() { Platform() = PlatformState{}; }

}  // namespace ostrel::fake

namespace ostrel::platform {

using fake::Platform;

bool IsKeyDown(void*, VirtualKey key) {
    Platform().keyQueries.push_back(key);
    return Platform().heldKeys.count(key) != 0;
}

void RequestRepaint(void* window) {
    fake::Repaint repaint{window, {}, {}};
    // Copied now, because later steps overwrite the watched memory; with nothing watched the copy
    // stays empty.
    if (const uint8_t* frame = Platform().watchedFrame)
        repaint.frame.assign(frame, frame + FrameSize);
    if (const RGBQUAD* colours = Platform().watchedColours)
        repaint.colours.assign(colours, colours + 256);
    Platform().repaints.push_back(std::move(repaint));
}

void ReadSystemPalette(void*, PaletteEntry (&table)[SystemPaletteSize]) {
    if (!Platform().systemPalette) return;
    const auto& entries = *Platform().systemPalette;
    // A short list leaves the rest of the table as the caller had it.
    for (std::size_t i = 0; i < entries.size() && i < SystemPaletteSize; ++i) table[i] = entries[i];
}

void* AllocateBytes(std::size_t size) {
    if (Platform().failAllocations) return nullptr;
    ++Platform().allocations;
    return std::malloc(size);
}

void FreeBytes(void* block) {
    ++Platform().frees;
    // Kept for comparing addresses only; the block is gone after the next line.
    Platform().freed.push_back(block);
    std::free(block);
}

}  // namespace ostrel::platform
