// Off Windows the module takes its services from the host that loads it.
// The host's functions are weak imports: any the host does not export stay
// null and the module does without them.
#include <ostrel/HostServices.h>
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
    if (KaltoHostSystemPalette == nullptr) return;
    KaltoPaletteEntry entries[SystemPaletteSize];
    for (int i = 0; i < SystemPaletteSize; ++i)
        entries[i] = {table[i].red, table[i].green, table[i].blue, table[i].flags};
    KaltoHostSystemPalette(entries);
    for (int i = 0; i < SystemPaletteSize; ++i)
        table[i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
}

void* AllocateBytes(size_t size) { return malloc(size); }

void FreeBytes(void* block) { free(block); }

}  // namespace ostrel::platform
