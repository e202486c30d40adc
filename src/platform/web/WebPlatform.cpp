// The platform in a browser: keys come from the page, a repaint request is
// counted, there is no system palette, and memory comes from a fixed arena
// in the module's own data (the module imports nothing).
#include "WebPlatform.h"

#include "../Platform.h"
#include "FixedArena.h"

namespace ostrel::platform {
namespace {

uint32_t heldKeys = 0;
uint32_t repaints = 0;

// Room for far more scenes than a page makes.
alignas(FixedArena::Alignment) uint8_t arenaStorage[4096];
FixedArena arena(arenaStorage, sizeof arenaStorage);

uint32_t KeyBit(VirtualKey key) {
    switch (key) {
        case KeyReturn:
            return WebKeyEnter;
        case KeyUp:
            return WebKeyUp;
        case KeyDown:
            return WebKeyDown;
        case KeyLeft:
            return WebKeyLeft;
        case KeyRight:
            return WebKeyRight;
    }
    return 0;
}

}  // namespace

void SetHeldKeys(uint32_t keys) { heldKeys = keys; }

uint32_t RepaintRequests() { return repaints; }

bool IsKeyDown(VirtualKey key) { return (heldKeys & KeyBit(key)) != 0; }

void RequestRepaint(void*) { ++repaints; }

// A browser shows true colour: there is no system palette to read.
void ReadSystemPalette(PaletteEntry (&)[SystemPaletteSize]) {}

void* AllocateBytes(size_t size) { return arena.Allocate(size); }

void FreeBytes(void* block) { arena.Free(block); }

}  // namespace ostrel::platform
