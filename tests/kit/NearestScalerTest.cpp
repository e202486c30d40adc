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
