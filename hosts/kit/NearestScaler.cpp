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

void NearestScaler::Draw(const uint8_t* frame, const RGBQUAD* colours, uint32_t* out) const {
    uint32_t pixels[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t bytes[4] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 255};
        std::memcpy(&pixels[i], bytes, sizeof bytes);
    }
    const size_t rowPixels = width_;
    for (unsigned y = 0; y < height_; ++y) {
        uint32_t* row = out + y * rowPixels;
        // Rows that show the same frame row are copies of the first.
        if (y > 0 && sourceRow_[y] == sourceRow_[y - 1]) {
            std::memcpy(row, row - rowPixels, rowPixels * sizeof(uint32_t));
            continue;
        }
        const uint8_t* source = frame + sourceRow_[y] * ostrel::FrameWidth;
        for (unsigned x = 0; x < width_; ++x) row[x] = pixels[source[sourceColumn_[x]]];
    }
}

}  // namespace kalto::kit
