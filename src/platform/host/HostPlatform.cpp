// The host platform: the native module off Windows (Linux and any other
// system that loads ELF shared objects).
//
// What it is: the module asks the host that handed it the scene's
// HostView. Its window points at the host's KaltoHostServices table
// (include/ostrel/HostServices.h); nothing is looked up in the process, so
// the way the host was loaded does not matter. Memory comes from the C heap.
//
// Limits: the host decides what "key down" means (its own window's keys,
// a script, nothing at all), and what a repaint is. Without a table (no
// HostView, a null window, an older version) or without one of its
// functions, the module does without that service: no key is ever down,
// repaint requests are dropped, the system palette is black.
//
// Depends on: the C library (malloc, free); nothing else.
#include <stdlib.h>

#include "../Platform.h"

namespace ostrel::platform {
namespace {

const KaltoHostServices* ServicesOf(void* window) {
    const auto* services = static_cast<const KaltoHostServices*>(window);
    if (services == nullptr || services->version < KALTO_HOST_SERVICES_VERSION) return nullptr;
    return services;
}

}  // namespace

bool IsKeyDown(void* window, VirtualKey key) {
    const KaltoHostServices* services = ServicesOf(window);
    return services != nullptr && services->keyDown != nullptr &&
           services->keyDown(services->context, key) != 0;
}

void RequestRepaint(void* window) {
    const KaltoHostServices* services = ServicesOf(window);
    if (services != nullptr && services->repaint != nullptr) services->repaint(services->context);
}

void ReadSystemPalette(void* window, PaletteEntry (&table)[SystemPaletteSize]) {
    const KaltoHostServices* services = ServicesOf(window);
    if (services != nullptr && services->systemPalette != nullptr)
        services->systemPalette(services->context, table);
}

void* AllocateBytes(size_t size) { return malloc(size); }

void FreeBytes(void* block) { free(block); }

}  // namespace ostrel::platform
