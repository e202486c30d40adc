// The services the module imports from its host, exported by every
// executable that links this library (ENABLE_EXPORTS). They answer for the
// process's current SceneHost.

#include <ostrel/HostServices.h>

#include "SceneHost.h"

extern "C" int KaltoHostKeyDown(int virtualKey) {
    const kalto::SceneHost* host = kalto::SceneHost::Current();
    return host != nullptr && host->IsKeyDown(virtualKey) ? 1 : 0;
}

extern "C" void KaltoHostRepaint(void* window) {
    if (kalto::SceneHost* host = kalto::SceneHost::Current()) host->Repaint(window);
}

// These hosts show true colour, and a true-colour display has no system
// palette: every entry is black, as Windows reports on such a display.
extern "C" void KaltoHostSystemPalette(KaltoPaletteEntry entries[256]) {
    for (int i = 0; i < 256; ++i) entries[i] = {0, 0, 0, 0};
}
