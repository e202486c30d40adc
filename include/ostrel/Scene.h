// What a host compiles against to drive an Ostrel scene.
//
// A host loads the module, calls GetClass once per scene, hands over its
// HostView with SetHost, its frame with Attach, then calls Step once for
// every frame it shows. Pan, PanPoll and Spare may be called whenever the
// host likes. The host releases a scene with `delete`, which frees it
// through the module's own allocator. Every call comes from one thread, one
// at a time, even across different scenes: the module takes no locks.
#pragma once

#include <stdint.h>

#include "WindowsTypes.h"

namespace ostrel {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 200;
// One byte per pixel, row-major, row 0 first; each byte is a colour index.
constexpr int FrameSize = FrameWidth * FrameHeight;

// The host's record. The scene reads `window` and `bitmapInfo` and writes
// none of it; the four fields between belong to the host.
struct HostView {
    void* window;            // the window that shows the frame
    uint32_t hostFields[4];  // the host's own
    BITMAPINFO* bitmapInfo;  // whose 256-entry colour table the scene writes, or null
};

// The interface a host binds to. The order of the virtual operations and
// the fields below are the whole contract: hosts find them by position.
class Scene {
public:
    uint32_t tag = 0x0F0F0F0F;
    uint8_t* frame = nullptr;  // the host's FrameSize pixels
    int32_t lastPixel = 0;     // FrameSize - 1 once attached
    HostView* host = nullptr;
    uint8_t ready = 0;  // 1 once Attach has filled the frame

    virtual ~Scene();
    virtual void SetHost(HostView* view);
    // Advances the picture by one frame.
    virtual void Step() = 0;
    // Pans by at most one row and one column while arrow keys are held;
    // both arguments are ignored.
    virtual void Pan(int32_t first, int32_t second) = 0;
    virtual void PanPoll() = 0;
    // Takes the frame; a scene also sets its palette and fills the frame.
    virtual void Attach(uint8_t* pixels);
    virtual void Spare();
};

}  // namespace ostrel

// The module's one export: a new scene, or null when none could be made.
#if defined(OSTREL_BUILDING_MODULE) && !defined(_WIN32)
#define OSTREL_EXPORT __attribute__((visibility("default")))
#else
#define OSTREL_EXPORT
#endif
extern "C" OSTREL_EXPORT ostrel::Scene* GetClass();
