// The services the module imports from its host, exported by every
// executable that links this library (ENABLE_EXPORTS). They answer for the
// process's current SceneHost.
//
// KaltoHostSystemPalette is left out on purpose: these hosts show true
// colour and have no system palette, so the module reads zeros, as it does
// on a Windows display without one.
#include <ostrel/HostServices.h>

#include "SceneHost.h"

extern "C" int KaltoHostKeyDown(int virtualKey) {
    const kalto::SceneHost* host = kalto::SceneHost::Current();
    return host != nullptr && host->IsKeyDown(virtualKey) ? 1 : 0;
}

extern "C" void KaltoHostRepaint(void* window) {
    if (kalto::SceneHost* host = kalto::SceneHost::Current()) host->Repaint(window);
}
