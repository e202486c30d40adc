#include "NearestScaler.h"

#include <cstring>

namespace kalto::kit {
namespace {

// The source index under the centre of output pixel `at` of `size`:
// floor((at + 1/2) * source / size).
uint16_t SourceUnder(uint64_t at, uint64_t size, uint64_t source) {
    return static_cast<uint16_t>((2 * at + 1) * source / (2 * size));
}

}  // namespace

NearestScaler::NearestScaler(unsigned width, unsigned height)
    : width_(width), height_(height), sourceColumn_(width), sourceRow_(height) {
    for (unsigned x = 0; x < width; ++x)
        sourceColumn_[x] = SourceUnder(x, width, ostrel::FrameWidth);
    for (unsigned y = 0; y < height; ++y)
        sourceRow_[y] = SourceUnder(y, height, ostrel::FrameHeight);
}

// One row of pixels `Bytes` wide, the size known to the compiler.
template <size_t Bytes>
void NearestScaler::DrawRow(const uint8_t* source, const uint8_t (*pixels)[4], uint8_t* row) const {
    for (unsigned x = 0; x < width_; ++x)
        std::memcpy(row + x * Bytes, pixels[source[sourceColumn_[x]]], Bytes);
}

void NearestScaler::Draw(const uint8_t* frame, const RGBQUAD* colours, uint8_t* out, size_t stride,
                         Layout layout) const {
    const size_t pixelBytes = layout == Rgba ? 4 : 3;
    uint8_t pixels[256][4];
    for (int i = 0; i < 256; ++i) {
        pixels[i][0] = colours[i].rgbRed;
        pixels[i][1] = colours[i].rgbGreen;
        pixels[i][2] = colours[i].rgbBlue;
        pixels[i][3] = 255;
    }
    const size_t rowBytes = width_ * pixelBytes;
    for (unsigned y = 0; y < height_; ++y) {
        uint8_t* row = out + y * stride;
        // Rows that show the same frame row are copies of the first.
        if (y > 0 && sourceRow_[y] == sourceRow_[y - 1]) {
            std::memcpy(row, row - stride, rowBytes);
            continue;
        }
        const uint8_t* source = frame + sourceRow_[y] * ostrel::FrameWidth;
        if (layout == Rgba)
            DrawRow<4>(source, pixels, row);
        else
            DrawRow<3>(source, pixels, row);
    }
}

void NearestScaler::Draw(const uint8_t* frame, const RGBQUAD* colours, uint32_t* out) const {
    Draw(frame, colours, reinterpret_cast<uint8_t*>(out), size_t{width_} * 4, Rgba);
}

}  // namespace kalto::kit
