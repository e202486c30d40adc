// Everything the module needs from the system it runs on. Only the files
// in this folder call operating-system services; one implementation per
// system (Windows, or a host that provides them elsewhere), and tests link
// a fake in their place.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace ostrel::platform {

// Windows virtual-key codes, the same on every system.
enum VirtualKey : int {
    KeyReturn = 0x0D,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
};

// Laid out as Windows' PALETTEENTRY.
struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

constexpr int SystemPaletteSize = 256;

// Whether the key is held down at this moment (not whether it was pressed
// since the last question).
bool IsKeyDown(VirtualKey key);

// Asks the host window to repaint and returns once it has.
void RequestRepaint(void* window);

// Reads the display's system palette into `table`. Entries the display does
// not deliver are left as they were.
void ReadSystemPalette(PaletteEntry (&table)[SystemPaletteSize]);

// The module's allocator: null when no memory is to be had.
void* AllocateBytes(size_t size);
void FreeBytes(void* block);

}  // namespace ostrel::platform
