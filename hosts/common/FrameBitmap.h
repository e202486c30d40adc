// The BITMAPINFO a host hands a scene: the header of a top-down 8-bit
// picture of the frame's size, as a window would show it, followed by the
// whole colour table the scene writes. Header-only and freestanding, so the
// WebAssembly page host uses it too.
#pragma once

#include <ostrel/Scene.h>

namespace kalto {

struct FrameBitmap {
    static constexpr int ColourCount = 256;

    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER),
                               ostrel::FrameWidth,
                               -ostrel::FrameHeight,
                               1,
                               8,
                               0,
                               0,
                               0,
                               0,
                               ColourCount,
                               0};
    RGBQUAD colours[ColourCount] = {};

    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

}  // namespace kalto
