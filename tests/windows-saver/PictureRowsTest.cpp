// How the Windows hosts draw the frame into their 32-bit pixels: each
// picture pixel the frame pixel under its centre, only the rows that
// changed, nothing outside the picture touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PictureRows.h"

namespace {

constexpr int W = OstrelPictureFrameWidth;
constexpr int H = OstrelPictureFrameHeight;
constexpr uint32_t Untouched = 0xEEEEEEEE;

struct Mapped {
    std::vector<uint16_t> columns, rows;
    OstrelPicture picture;
    Mapped(int x, int y, int width, int height)
        : columns(width), rows(height), picture{x, y, width, height, columns.data(), rows.data()} {
        OstrelMapPicture(&picture);
    }
};

std::vector<uint8_t> Pattern() {
    std::vector<uint8_t> frame(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) frame[y * W + x] = static_cast<uint8_t>(x * 7 + y * 13);
    return frame;
}

// 256 RGBQUADs, each colour different from the others.
std::vector<uint8_t> ColourTable(int seed) {
    std::vector<uint8_t> table(4 * 256);
    for (int i = 0; i < 256; ++i) {
        table[4 * i] = static_cast<uint8_t>(i);
        table[4 * i + 1] = static_cast<uint8_t>(255 - i);
        table[4 * i + 2] = static_cast<uint8_t>(i * 3 + seed);
        table[4 * i + 3] = 0x55;  // the reserved byte, never shown
    }
    return table;
}

TEST(PictureRows, EachPixelShowsTheFramePixelUnderItsCentre) {
    // Whole-number scales repeat each pixel; a half-size picture takes the
    // second pixel of each 2 x 2 block; the Display settings' 152 x 95
    // preview starts at column 1 (the centre of 0 to 2.1).
    const Mapped doubled(0, 0, 640, 400);
    EXPECT_EQ(doubled.columns[0], 0);
    EXPECT_EQ(doubled.columns[1], 0);
    EXPECT_EQ(doubled.columns[639], 319);
    EXPECT_EQ(doubled.rows[399], 199);
    const Mapped half(0, 0, 160, 100);
    EXPECT_EQ(half.columns[0], 1);
    EXPECT_EQ(half.rows[0], 1);
    EXPECT_EQ(half.columns[159], 319);
    const Mapped preview(0, 0, 152, 95);
    EXPECT_EQ(preview.columns[0], 1);
    EXPECT_EQ(preview.columns[1], 3);
    EXPECT_EQ(preview.columns[151], 318);
    EXPECT_EQ(preview.rows[94], 198);
    for (const Mapped* m : {&doubled, &half, &preview})
        for (int x = 0; x < m->picture.width; ++x)
            EXPECT_EQ(m->columns[x], static_cast<int>((x + 0.5) * W / m->picture.width));
}

TEST(PictureRows, DrawsThroughTheColoursIntoThePictureAlone) {
    const std::vector<uint8_t> frame = Pattern();
    const std::vector<uint8_t> table = ColourTable(0);
    OstrelShownFrame shown = {};
    int first = -1, last = -1;
    ASSERT_TRUE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, H - 1);
    for (const auto& size : {std::pair<int, int>{1280, 800}, {960, 600}, {152, 95}, {331, 207}}) {
        const int stride = size.first + 7, rows = size.second + 5;
        std::vector<uint32_t> pixels(static_cast<size_t>(stride) * rows, Untouched);
        const Mapped m(3, 2, size.first, size.second);
        int top = -1, height = -1;
        OstrelDrawRows(frame.data(), shown.colours, &m.picture, 0, H - 1, pixels.data(), stride,
                       &top, &height);
        EXPECT_EQ(top, 2);
        EXPECT_EQ(height, size.second);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < stride; ++x) {
                const bool inside = x >= 3 && x < 3 + size.first && y >= 2 && y < 2 + size.second;
                uint32_t expected = Untouched;
                if (inside) {
                    const uint8_t* q = &table[4 * frame[m.rows[y - 2] * W + m.columns[x - 3]]];
                    expected = q[0] | q[1] << 8 | uint32_t{q[2]} << 16;
                }
                ASSERT_EQ(pixels[y * stride + x], expected)
                    << size.first << " x " << size.second << " at " << x << ", " << y;
            }
    }
}

TEST(PictureRows, OnlyTheRowsThatChanged) {
    std::vector<uint8_t> frame = Pattern();
    std::vector<uint8_t> table = ColourTable(0);
    OstrelShownFrame shown = {};
    int first = -1, last = -1;
    ASSERT_TRUE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    EXPECT_FALSE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    frame[57 * W + 300] ^= 1;
    frame[120 * W] ^= 1;
    ASSERT_TRUE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    EXPECT_EQ(first, 57);
    EXPECT_EQ(last, 120);
    EXPECT_FALSE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    // Asked to, or with a new colour, everything is drawn again; the
    // reserved byte is no colour.
    ASSERT_TRUE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 1, &first, &last));
    EXPECT_EQ(last - first, H - 1);
    table[4 * 9 + 3] = 0;
    EXPECT_FALSE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    table[4 * 9 + 2] ^= 1;
    ASSERT_TRUE(OstrelRowsToDraw(&shown, frame.data(), table.data(), 0, &first, &last));
    EXPECT_EQ(last - first, H - 1);

    // Frame rows 10 to 12 at scale 3 are picture rows 30 to 38; rows of
    // a shrunk picture show none of frame rows 1 and 2 at a third.
    const Mapped tripled(0, 4, 960, 600);
    std::vector<uint32_t> pixels(960 * 604, Untouched);
    int top = -1, height = -1;
    OstrelDrawRows(frame.data(), shown.colours, &tripled.picture, 10, 12, pixels.data(), 960, &top,
                   &height);
    EXPECT_EQ(top, 34);
    EXPECT_EQ(height, 9);
    for (int y = 0; y < 604; ++y)
        EXPECT_EQ(pixels[y * 960 + 5] != Untouched, y >= 34 && y < 43) << y;
    const Mapped third(0, 0, 106, 66);
    OstrelDrawRows(frame.data(), shown.colours, &third.picture, 2, 2, pixels.data(), 960, &top,
                   &height);
    EXPECT_EQ(height, 0);
}

}  // namespace
