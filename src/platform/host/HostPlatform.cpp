// The host platform: the native module off Windows (Linux and any other
// system that loads ELF shared objects).
//
// What it is: the module asks the process that loaded it. The three
// services of include/ostrel/HostServices.h are weak imports, bound when
// the module is loaded to whatever the process exports under those names.
// Memory comes from the C heap.
//
// Limits: the host decides what "key down" means (its own window's keys,
// a script, nothing at all), and what a repaint is. Any service the host
// does not export stays null and the module does without it: no key is
// ever down, repaint requests are dropped, the system palette is black.
// A host that loads the module with RTLD_LOCAL from inside another shared
// object (a plugin) must export the services from the main program or link
// them into that shared object itself.
//
// Depends on: the C library (malloc, free) and the dynamic loader's weak
// symbol binding; nothing else.
#include <stdlib.h>

#include "../Platform.h"

extern "C" {
__attribute__((weak)) int KaltoHostKeyDown(int virtualKey);
__attribute__((weak)) void KaltoHostRepaint(void* window);
__attribute__((weak)) void KaltoHostSystemPalette(KaltoPaletteEntry entries[256]);
}

namespace ostrel::platform {

bool IsKeyDown(VirtualKey key) { return KaltoHostKeyDown != nullptr && KaltoHostKeyDown(key) != 0; }

void RequestRepaint(void* window) {
    if (KaltoHostRepaint != nullptr) KaltoHostRepaint(window);
}

void ReadSystemPalette(PaletteEntry (&table)[SystemPaletteSize]) {
    if (KaltoHostSystemPalette != nullptr) KaltoHostSystemPalette(table);
}

void* AllocateBytes(size_t size) { return malloc(size); }

void FreeBytes(void* block) { free(block); }

}  // namespace ostrel::platform
