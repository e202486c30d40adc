// The viewer's own drawing into window memory: each frame expanded through
// the colour table and scaled by nearest neighbour in one pass, for the
// rows that changed. Cheaper, without a GPU, than an RGB texture that a
// renderer converts and stretches again.
#pragma once

#include <ostrel/Scene.h>

#include <array>
#include <cstdint>

#include "Letterbox.h"

namespace kalto {

// Window memory of 2 or 4 bytes a pixel.
struct PixelBuffer {
    uint8_t* pixels;
    int pitch;  // bytes from one row to the next
    int bytesPerPixel;
    int width;
    int height;
};

// The 256 colours as pixel values of the buffer's format.
using PixelTable = std::array<uint32_t, 256>;

// The frame's rows from `firstRow` to `lastRow` (inclusive), scaled into
// `picture` of `buffer`: a pixel at (x, y) of the picture shows frame pixel
// (x * 320 / width, y * 200 / height).
void ScaleRows(const uint8_t* frame, const PixelTable& colours, const PictureRect& picture,
               int firstRow, int lastRow, const PixelBuffer& buffer);

// Fills `rect` of `buffer` with `pixel`.
void FillRect(const PictureRect& rect, uint32_t pixel, const PixelBuffer& buffer);

// Fills everything of `buffer` outside `picture` with `pixel`.
void FillAround(const PictureRect& picture, uint32_t pixel, const PixelBuffer& buffer);

// The window rows that show frame rows `firstRow` to `lastRow` of
// `picture`, as a y and a height (0 when a shrunk picture shows none).
void WindowRowsOf(const PictureRect& picture, int firstRow, int lastRow, int& y, int& height);

// The band of rows in which `now` differs from `before`: false when none.
bool ChangedRows(const uint8_t* before, const uint8_t* now, int& firstRow, int& lastRow);

}  // namespace kalto
