// The scaler: each output pixel shows the frame pixel under its centre, in
// red, green, blue, alpha byte order; sizes it cannot serve are known
// before anything is allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NearestScaler.h"

namespace kalto::kit {
namespace {

// A frame whose pixel (x, y) is colour index (x + y) mod 256, and a table
// whose entry i is red i, green 255 - i, blue i / 2.
struct Picture {
    Picture() {
        for (int y = 0; y < ostrel::FrameHeight; ++y)
            for (int x = 0; x < ostrel::FrameWidth; ++x)
                frame[y * ostrel::FrameWidth + x] = static_cast<uint8_t>(x + y);
        for (int i = 0; i < 256; ++i)
            colours[i] = {static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i),
                          static_cast<uint8_t>(i), 0};
    }
    std::vector<uint8_t> frame = std::vector<uint8_t>(ostrel::FrameSize);
    RGBQUAD colours[256];
};

std::vector<uint8_t> Pixel(uint8_t index) {
    return {index, static_cast<uint8_t>(255 - index), static_cast<uint8_t>(index / 2), 255};
}

TEST(NearestScalerTest, ShowsTheFramePixelUnderEachOutputPixelsCentre) {
    const Picture picture;
    const struct {
        unsigned width, height;
        unsigned x, y;         // an output pixel
        int sourceX, sourceY;  // the frame pixel it shows
    } cases[] = {
        {320, 200, 17, 33, 17, 33}, {960, 600, 0, 0, 0, 0},         {960, 600, 2, 2, 0, 0},
        {960, 600, 3, 5, 1, 1},     {960, 600, 959, 599, 319, 199}, {160, 100, 1, 1, 3, 3},
        {1, 1, 0, 0, 160, 100},     {321, 201, 320, 200, 319, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        NearestScaler scaler(c.width, c.height);
        std::vector<uint32_t> out(size_t{c.width} * c.height);
        scaler.Draw(picture.frame.data(), picture.colours, out.data());
        std::vector<uint8_t> shown(4);
        std::memcpy(shown.data(), &out[size_t{c.y} * c.width + c.x], 4);
        EXPECT_EQ(shown, Pixel(static_cast<uint8_t>(c.sourceX + c.sourceY)));
    }
}

// Every pixel of the picture against the frame pixel under its centre,
// and every byte the scaler was not given (between rows, before and after
// the picture) as it was: at the picture's own width, at whole multiples
// (the rows replicated), at sizes that are not, and large enough to be
// streamed past the caches, into rows that begin anywhere.
TEST(NearestScalerTest, DrawsEveryPixelAndNothingElse) {
    const Picture picture;
    constexpr unsigned max = NearestScaler::MaxSide;
    const struct {
        unsigned width, height;
        NearestScaler::Layout layout;
        size_t padding;  // bytes between rows
        size_t offset;   // of the picture from an aligned start
    } cases[] = {
        {1, 1, NearestScaler::Rgba, 0, 0},       {1, 1, NearestScaler::Rgb, 3, 1},
        {320, 200, NearestScaler::Rgba, 0, 0},   {320, 200, NearestScaler::Rgb, 0, 0},
        {320, 200, NearestScaler::Rgb, 7, 3},    {319, 199, NearestScaler::Rgba, 0, 0},
        {321, 201, NearestScaler::Rgb, 1, 0},    {7, 3, NearestScaler::Rgba, 2, 5},
        {640, 400, NearestScaler::Rgba, 0, 0},   {960, 600, NearestScaler::Rgb, 0, 0},
        {1366, 768, NearestScaler::Rgba, 12, 4}, {1367, 769, NearestScaler::Rgb, 0, 1},
        {3840, 2160, NearestScaler::Rgba, 0, 0}, {3840, 2160, NearestScaler::Rgb, 9, 7},
        {2, 3, NearestScaler::Rgba, 0, 0},       {1, 5, NearestScaler::Rgb, 0, 0},
        {3, 200, NearestScaler::Rgb, 0, 2},      {max, 1, NearestScaler::Rgb, 0, 0},
        {1, max, NearestScaler::Rgba, 5, 1},     {max, max, NearestScaler::Rgba, 0, 0},
    };
    constexpr uint8_t untouched = 0xa5;
    for (const auto& c : cases) {
        const size_t pixelBytes = c.layout == NearestScaler::Rgba ? 4 : 3;
        const size_t rowBytes = c.width * pixelBytes, stride = rowBytes + c.padding;
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(pixelBytes) + " bytes a pixel, stride " +
                     std::to_string(stride) + ", offset " + std::to_string(c.offset));
        NearestScaler scaler(c.width, c.height);
        std::vector<uint8_t> memory(c.offset + stride * c.height + 64, untouched);
        uint8_t* out = memory.data() + c.offset;
        scaler.Draw(picture.frame.data(), picture.colours, out, stride, c.layout);
        size_t wrong = 0, overwritten = 0;
        for (size_t at = 0; at < c.offset; ++at) overwritten += memory[at] != untouched;
        for (unsigned y = 0; y < c.height; ++y) {
            const uint8_t* row = out + y * stride;
            const unsigned sourceY = (2 * y + 1) * ostrel::FrameHeight / (2 * c.height);
            for (unsigned x = 0; x < c.width; ++x) {
                const unsigned sourceX = (2 * x + 1) * ostrel::FrameWidth / (2 * c.width);
                const uint8_t index = static_cast<uint8_t>(sourceX + sourceY);
                const uint8_t expected[4] = {index, static_cast<uint8_t>(255 - index),
                                             static_cast<uint8_t>(index / 2), 255};
                wrong += std::memcmp(row + x * pixelBytes, expected, pixelBytes) != 0;
            }
            const size_t gap =
                y + 1 < c.height ? c.padding : memory.size() - c.offset - (y * stride + rowBytes);
            for (size_t at = 0; at < gap; ++at) overwritten += row[rowBytes + at] != untouched;
        }
        EXPECT_EQ(wrong, 0u) << "pixels not the frame's under their centre";
        EXPECT_EQ(overwritten, 0u) << "bytes written outside the picture";
    }
}

TEST(NearestScalerTest, ServesOneToMaxSidePixelsASide) {
    const unsigned max = NearestScaler::MaxSide;
    const struct {
        unsigned width, height;
        bool served;
    } cases[] = {{1, 1, true},          {max, max, true},       {0, 200, false},
                 {320, 0, false},       {max + 1, 1, false},    {1, max + 1, false},
                 {16384, 16384, false}, {4294967295u, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestScaler::Serves(c.width, c.height), c.served) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace kalto::kit
