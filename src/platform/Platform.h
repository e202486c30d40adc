// Everything the module needs from the system it runs on, and the only
// door to it: nothing outside src/platform/ calls an operating-system
// service. The scene (src/module/) asks these questions and hands the
// answers to the effect (src/effect/), which computes pixels and colours and
// calls nothing.
//
// One folder per platform implements all of it:
//   windows/  the 32-bit Windows DLL: USER32, GDI32 and KERNEL32
//   host/     elsewhere: the services table the host hands over as the
//             HostView's window (include/ostrel/HostServices.h), the C heap
//   web/      the WebAssembly module of the web page: keys set by the page,
//             a fixed arena
// Tests link a fake in their place (tests/support/FakePlatform.cpp). A new
// platform is a new folder with these five functions and a build that
// compiles it with the scene's sources (cmake/SceneSources.cmake).
#pragma once

#include <ostrel/HostServices.h>
#include <stddef.h>
#include <stdint.h>

namespace ostrel::platform {

// Windows virtual-key codes, the same on every system.
enum VirtualKey : int {
    KeyReturn = KALTO_VK_RETURN,
    KeyLeft = KALTO_VK_LEFT,
    KeyUp = KALTO_VK_UP,
    KeyRight = KALTO_VK_RIGHT,
    KeyDown = KALTO_VK_DOWN,
};

// One entry of the display's palette, laid out as Windows' PALETTEENTRY.
using PaletteEntry = KaltoPaletteEntry;

constexpr int SystemPaletteSize = 256;

// `window` is the HostView's window (null without a HostView): on Windows
// the system answers and the window only receives the repaint; elsewhere it
// is the host's table of services, which answers all three.

// Whether the key is held down at this moment (not whether it was pressed
// since the last question).
bool IsKeyDown(void* window, VirtualKey key);

// Asks the host window to repaint and returns once it has.
void RequestRepaint(void* window);

// Reads the display's system palette into `table`. Entries the display does
// not deliver are left as they were.
void ReadSystemPalette(void* window, PaletteEntry (&table)[SystemPaletteSize]);

// The module's allocator: null when no memory is to be had.
void* AllocateBytes(size_t size);
void FreeBytes(void* block);

}  // namespace ostrel::platform
