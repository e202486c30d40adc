// The web platform: the WebAssembly module a web page loads.
//
// What it is: the page holds the keyboard and tells the module which keys
// are down before each step; the key query asks the page host
// (PageKeyDown, linked into the same module). A repaint
// request is only counted: the page draws every frame anyway. Memory comes
// from a fixed arena in the module's own data.
//
// Limits: a browser shows true colour, so there is no system palette (the
// System preset is black). The arena holds 4 KB, room for far more scenes
// than a page makes; beyond that GetClass returns null.
//
// Depends on: PageKeyDown from the page host. The module is built
// freestanding and imports nothing from the page.
#include "WebPlatform.h"

#include "../Platform.h"
#include "FixedArena.h"

namespace ostrel::platform {
namespace {

uint32_t repaints = 0;

alignas(FixedArena::Alignment) uint8_t arenaStorage[4096];
FixedArena arena(arenaStorage, sizeof arenaStorage);

}  // namespace

uint32_t RepaintRequests() { return repaints; }

bool IsKeyDown(void*, VirtualKey key) { return PageKeyDown(key); }

void RequestRepaint(void*) { ++repaints; }

void ReadSystemPalette(void*, PaletteEntry (&)[SystemPaletteSize]) {}

void* AllocateBytes(size_t size) { return arena.Allocate(size); }

void FreeBytes(void* block) { arena.Free(block); }

}  // namespace ostrel::platform
