/*
 * Expands rows of colour indices into window memory, fills rectangles there and compares two
 * frames. A caller can find the changed band with ChangedRows, draw it with ScaleRows and learn
 * from WindowRowsOf which window rows to present. ScaleRows takes its own range from WindowRowsOf,
 * so the rows drawn and the rows reported are the same.
 */
#include "PictureScaler.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace kalto {
namespace {

void FillPixel(uint8_t* at, uint32_t pixel, int bytesPerPixel) {
    // Any size other than 4 is written as 2 bytes, the low half of the pixel value.
    if (bytesPerPixel == 4) {
        std::memcpy(at, &pixel, 4);
    } else {
        const uint16_t narrow = static_cast<uint16_t>(pixel);
        std::memcpy(at, &narrow, 2);
    }
}

uint8_t* RowStart(const PixelBuffer& buffer, int y, int x) {
    return buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.pitch + x * buffer.bytesPerPixel;
}

// The first window row of the picture that shows frame row `row` or a later one.
int FirstWindowRow(const PictureRect& picture, int row) {
    // Rounds up, as the inverse of the division in ScaleRowsAs. At height 500, frame row 1 starts
    // at (500 + 199) / 200 = 3: window row 2 still shows 2 * 200 / 500 = 0.
    return (row * picture.height + ostrel::FrameHeight - 1) / ostrel::FrameHeight;
}

}  // namespace

void WindowRowsOf(const PictureRect& picture, int firstRow, int lastRow, int& y, int& height) {
    const int first = FirstWindowRow(picture, firstRow);
    // The end is where the next frame row begins, so neighbouring bands meet without gap or
    // overlap.
    const int end = FirstWindowRow(picture, lastRow + 1);
    y = picture.y + first;
    // At height 100, frame row 1 gives first = 1 and end = 1: it is skipped, and window row 1
    // shows frame row 2.
    height = end > first ? end - first : 0;
}

namespace {

// ScaleRows for pixels of type Pixel, so that the loop over a row is one
// store a pixel.
template <typename Pixel>
void ScaleRowsAs(const uint8_t* frame, const PixelTable& colours, const PictureRect& picture,
                 int firstRow, int lastRow, const PixelBuffer& buffer) {
    // The frame column of each window column, computed once a call: a
    // whole-number scale repeats each column, a shrink skips some.
    std::vector<uint16_t> columns(static_cast<size_t>(picture.width));
    for (int x = 0; x < picture.width; ++x)
        columns[x] = static_cast<uint16_t>(x * ostrel::FrameWidth / picture.width);
    const size_t rowBytes = static_cast<size_t>(picture.width) * buffer.bytesPerPixel;
    // Matches no frame row, so the first row is always expanded and `drawn` is set before it is
    // copied from.
    int drawnRow = -1;
    const uint8_t* drawn = nullptr;
    int top = 0;
    int height = 0;
    WindowRowsOf(picture, firstRow, lastRow, top, height);
    for (int y = top; y < top + height; ++y) {
        // A picture of height 0 never gets here, since its band is empty, so the division holds.
        const int row = (y - picture.y) * ostrel::FrameHeight / picture.height;
        uint8_t* out = RowStart(buffer, y, picture.x);
        if (row == drawnRow) {
            // A repeated row: the one above it again.
            std::memcpy(out, drawn, rowBytes);
            continue;
        }
        const uint8_t* source = frame + row * ostrel::FrameWidth;
        Pixel* pixels = reinterpret_cast<Pixel*>(out);
        for (int x = 0; x < picture.width; ++x)
            pixels[x] = static_cast<Pixel>(colours[source[columns[x]]]);
        drawnRow = row;
        drawn = out;
    }
}

}  // namespace

void ScaleRows(const uint8_t* frame, const PixelTable& colours, const PictureRect& picture,
               int firstRow, int lastRow, const PixelBuffer& buffer) {
    // The pixel type has to match the buffer's pixel size, as rows are stored through a pointer to
    // it.
    if (buffer.bytesPerPixel == 4)
        ScaleRowsAs<uint32_t>(frame, colours, picture, firstRow, lastRow, buffer);
    else
        ScaleRowsAs<uint16_t>(frame, colours, picture, firstRow, lastRow, buffer);
}

void FillRect(const PictureRect& rect, uint32_t pixel, const PixelBuffer& buffer) {
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            FillPixel(RowStart(buffer, y, x), pixel, buffer.bytesPerPixel);
}

void FillAround(const PictureRect& picture, uint32_t pixel, const PixelBuffer& buffer) {
    const int below = picture.y + picture.height;
    const int right = picture.x + picture.width;
    // The bars above and below take the full width and the side bars only the picture's height, so
    // no pixel is filled twice.
    FillRect({0, 0, buffer.width, picture.y}, pixel, buffer);
    FillRect({0, below, buffer.width, buffer.height - below}, pixel, buffer);
    FillRect({0, picture.y, picture.x, picture.height}, pixel, buffer);
    FillRect({right, picture.y, buffer.width - right, picture.height}, pixel, buffer);
}

bool ChangedRows(const uint8_t* before, const uint8_t* now, int& firstRow, int& lastRow) {
    const auto same = [&](int row) {
        return std::memcmp(before + row * ostrel::FrameWidth, now + row * ostrel::FrameWidth,
                           ostrel::FrameWidth) == 0;
    };
    firstRow = 0;
    while (firstRow < ostrel::FrameHeight && same(firstRow)) ++firstRow;
    // On false, `firstRow` is left one past the last row and `lastRow` is untouched.
    if (firstRow == ostrel::FrameHeight) return false;
    // Needs no lower bound: `firstRow` is known to differ and stops the search.
    lastRow = ostrel::FrameHeight - 1;
    while (same(lastRow)) --lastRow;
    return true;
}

}  // namespace kalto
