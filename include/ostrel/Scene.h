// Ostrel scene: what a host compiles against to drive an Ostrel scene.
//
// A scene draws an animated 320 x 200 picture, one byte a pixel, into a
// frame the host owns, and writes the 256-entry colour table of the host's
// BITMAPINFO. The host shows the frame through that table.
//
// Using it, in this order:
//   1. Load the module and call GetClass: a new scene, or null (no memory).
//   2. SetHost(&view): the window to repaint and the BITMAPINFO to colour.
//   3. Attach(frame): FrameSize bytes; palette, repaint request, noise.
//   4. Step() once for every frame shown; Pan, PanPoll and Spare whenever
//      the host likes.
//   5. delete scene: frees it through the module's own allocator.
// The frame, the HostView and its BITMAPINFO must outlive the scene.
//
// Threads: the module takes no locks and starts no threads. Every call must
// come from one thread, one at a time, even across different scenes: all
// scenes of a process share one random generator and one row buffer.
//
// What a scene asks of its platform (the key state, the repaint request,
// the display's palette) is in HostServices.h for hosts off Windows, which
// hand it with their HostView; on Windows the module asks the system.
// Nothing is reported: no operation returns a value, and none fails except
// GetClass.
#pragma once

#include <stdint.h>

#include "WindowsTypes.h"

namespace ostrel {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 200;
// One byte per pixel, row-major, row 0 first; each byte is a colour index.
constexpr int FrameSize = FrameWidth * FrameHeight;

// The host's record, handed over with SetHost. The scene reads `window` and
// `bitmapInfo` and writes none of it; the four fields between belong to the
// host, and the scene never looks at them.
struct HostView {
    void* window;            // receives the repaint request
    uint32_t hostFields[4];  // the host's own
    BITMAPINFO* bitmapInfo;  // whose 256-entry colour table the scene writes, or null
};

// The interface a host binds to. The order of the virtual operations and
// the fields below are the whole contract: hosts find them by position (the
// destructor first, then SetHost, Step, Pan, PanPoll, Attach, Spare), so
// neither order ever changes.
class Scene {
public:
    // 0x0F0F0F0F in every scene, from construction on; never changes. A
    // host may check it to see that a pointer is a scene.
    uint32_t tag = 0x0F0F0F0F;
    // The host's frame, as given to the last Attach; null before it.
    uint8_t* frame = nullptr;
    // The index of the frame's last pixel, FrameSize - 1, once attached; 0
    // before.
    int32_t lastPixel = 0;
    // The view given to the last SetHost; null before it.
    HostView* host = nullptr;
    // 1 once Attach has filled the frame (its last act); 0 before.
    uint8_t ready = 0;

    // Releases the scene; it holds nothing else. `delete` frees the object
    // through the module's allocator, whichever program calls it.
    virtual ~Scene();
    // Keeps `view` for the next Attach; may be called at any time, any
    // number of times. Only Attach reads its colour table; off Windows,
    // Step, Pan and PanPoll ask the keys of the services its window points
    // at (HostServices.h).
    virtual void SetHost(HostView* view);
    // Advances the picture by one frame: while Enter is held, re-seeds the
    // frame with one of three random patterns; otherwise runs one pass of
    // the averaging filter. Without a frame (no Attach yet, or Attach with
    // null) it does nothing, as do Pan and PanPoll.
    virtual void Step() = 0;
    // Pans by at most one row and one column while arrow keys are held, with
    // wrap-around: Up (else Down), then Right (else Left). Both arguments
    // are ignored.
    virtual void Pan(int32_t first, int32_t second) = 0;
    // The same as Pan, for hosts that poll the keys once a frame.
    virtual void PanPoll() = 0;
    // Takes the frame. A scene then, when a HostView is set, writes its
    // palette into the colour table and sends the window a repaint request
    // (WM_PAINT, both parameters 0), which returns when the host has
    // handled it; then fills the frame with random noise and sets `ready`.
    // A further Attach repeats all of it on the frame it is given.
    virtual void Attach(uint8_t* pixels);
    // Does nothing; kept for its place in the table.
    virtual void Spare();
};

}  // namespace ostrel

// The module's one export: a new scene, or null when none could be made
// (no memory). Every call makes a separate scene.
#if defined(OSTREL_BUILDING_MODULE) && !defined(_WIN32)
#define OSTREL_EXPORT __attribute__((visibility("default")))
#else
#define OSTREL_EXPORT
#endif
extern "C" OSTREL_EXPORT ostrel::Scene* GetClass();
