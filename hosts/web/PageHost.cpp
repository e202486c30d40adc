// The page's side of the WebAssembly module: the host of one scene, driven
// from JavaScript through a few C functions. It owns what a host owns (the
// frame, the colour table, the HostView) in the module's memory, where the
// page reads the picture.
#include <ostrel/Scene.h>

#include "../../src/platform/web/WebPlatform.h"
#include "../common/FrameBitmap.h"
#include "../common/KeyBits.h"

namespace {

constexpr int ColourCount = kalto::FrameBitmap::ColourCount;

ostrel::Scene* scene = nullptr;
uint8_t frame[ostrel::FrameSize];
kalto::FrameBitmap bitmap;
ostrel::HostView view;
// The picture as a canvas takes it: red, green, blue, alpha per pixel.
uint32_t picture[ostrel::FrameSize];
// The keys the page holds for the next step, kalto::Key bits.
kalto::KeySet heldKeys = 0;

}  // namespace

// The web platform's key query.
bool ostrel::platform::PageKeyDown(int virtualKey) {
    return (heldKeys & kalto::KeyForVirtualKey(virtualKey)) != 0;
}

#define PAGE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// Makes a new scene (releasing any earlier one) and attaches it: the frame
// then holds frame 0, the start-up picture. Returns 0 when no scene could
// be made.
PAGE_EXPORT(OstrelStart) int OstrelStart() {
    delete scene;
    heldKeys = 0;
    scene = GetClass();
    if (scene == nullptr) return 0;
    view.window = &view;
    view.bitmapInfo = bitmap.Info();
    scene->SetHost(&view);
    scene->Attach(frame);
    return 1;
}

// The next frame, as every host makes it: `keys` (kalto::Key bits) held, then
// Step, then PanPoll.
PAGE_EXPORT(OstrelStep) void OstrelStep(uint32_t keys) {
    if (scene == nullptr) return;
    heldKeys = keys;
    scene->Step();
    scene->PanPoll();
}

// The frame's colour indices and the colour table (blue, green, red,
// reserved per entry).
PAGE_EXPORT(OstrelFrame) const uint8_t* OstrelFrame() { return frame; }
PAGE_EXPORT(OstrelColours) const RGBQUAD* OstrelColours() { return bitmap.colours; }

// The frame through its colour table, ready for the canvas.
PAGE_EXPORT(OstrelPicture) const uint32_t* OstrelPicture() {
    uint32_t rgba[ColourCount];
    for (int i = 0; i < ColourCount; ++i) {
        const RGBQUAD& c = bitmap.colours[i];
        rgba[i] = c.rgbRed | uint32_t{c.rgbGreen} << 8 | uint32_t{c.rgbBlue} << 16 | 0xFF000000u;
    }
    for (int p = 0; p < ostrel::FrameSize; ++p) picture[p] = rgba[frame[p]];
    return picture;
}

// How many times the scene has asked for a repaint (once per palette
// change).
PAGE_EXPORT(OstrelRepaints) uint32_t OstrelRepaints() {
    return ostrel::platform::RepaintRequests();
}
