// Where the saver's picture goes on a monitor or in a preview window, and
// the picture shrunk for a preview smaller than the frame. No Windows call:
// the native tests check it too.
#pragma once

#include <stdint.h>

namespace kalto::saver {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// The largest whole-number multiple of 320 x 200 that fits, centred, with
// black bars around it; an output smaller than 320 x 200 gets the picture
// shrunk to fit, keeping its shape (at least 1 x 1 when there is room).
PictureRect FitPicture(int outputWidth, int outputHeight);

// Whether `rect` shows the frame shrunk, not enlarged whole.
bool IsShrunk(const PictureRect& rect);

// The frame shrunk to width x height (each at most the frame's), each
// pixel the one of the frame under its centre; rows `stride` bytes apart.
void ShrinkFrame(const uint8_t* frame, int width, int height, uint8_t* picture, int stride);

}  // namespace kalto::saver
