// The services the scene code asks its host for, defined inside the plugin
// and hidden, so that the scene's weak references bind to them when the
// plugin is linked. Hosts load plugins with RTLD_LOCAL, where services
// looked up in the process would silently be missing; and two plugins in
// one process never reach each other's.
#include <ostrel/HostServices.h>

#include "Keys.h"
#include "SceneTurn.h"

#define PLUGIN_OWN __attribute__((visibility("hidden")))

// Called only from within a scene operation, so during a SceneTurn.
extern "C" PLUGIN_OWN int KaltoHostKeyDown(int virtualKey) {
    const kalto::KeySet key = kalto::KeyForVirtualKey(virtualKey);
    return key != 0 && (kalto::frei0r::SceneTurn::HeldKeys() & key) != 0 ? 1 : 0;
}

// The plugin draws its picture when the host asks for one: nothing to do.
extern "C" PLUGIN_OWN void KaltoHostRepaint(void*) {}

// A video has no display, so no system palette: black, as on a true-colour
// display.
extern "C" PLUGIN_OWN void KaltoHostSystemPalette(KaltoPaletteEntry entries[256]) {
    for (int i = 0; i < 256; ++i) entries[i] = {0, 0, 0, 0};
}
