// The viewer's own drawing: the frame scaled into window memory of either
// pixel size, only the rows asked for, the bars around it, the rows that
// changed, and the frame-rate overlay.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameRateOverlay.h"
#include "PictureScaler.h"

namespace kalto {
namespace {

// Each test paints into ordinary memory and compares it pixel by pixel with values it works out
// itself, so no display is involved. Memory starts out filled with this marker, which shows up
// both pixels that were wrongly painted and pixels that were missed. The scaling test feeds
// NoiseFrame through the Colours table, the band test alters copies of the same noise, and the
// overlay test compares whole buffers. The marker fits in 16 bits, so it reads back the same from
// 2-byte and 4-byte pixels.
constexpr uint32_t Untouched = 0xabcd;

// Window memory of `width` x `height` pixels, each `Untouched`, rows padded.
struct Memory {
    // The 8 spare bytes make the pitch differ from the row's pixel bytes, so drawing that steps by
    // width alone lands in the wrong place. pitch must stay declared before bytes, whose size is
    // computed from it.
    Memory(int width, int height, int bytesPerPixel)
        : pitch(width * bytesPerPixel + 8), bytes(static_cast<size_t>(pitch) * height) {
        buffer = {bytes.data(), pitch, bytesPerPixel, width, height};
        FillRect({0, 0, width, height}, Untouched, buffer);
    }
    uint32_t At(int x, int y) const {
        // Starts at zero because a 2-byte pixel fills only half of it.
        uint32_t pixel = 0;
        std::memcpy(&pixel, &bytes[static_cast<size_t>(y) * pitch + x * buffer.bytesPerPixel],
                    static_cast<size_t>(buffer.bytesPerPixel));
        return pixel;
    }
    int pitch;
    std::vector<uint8_t> bytes;
    // Points into bytes: moving a Memory keeps it valid, but a copy's buffer would still point at
    // the original's pixels.
    PixelBuffer buffer;
};

std::vector<uint8_t> NoiseFrame() {
    std::vector<uint8_t> frame(ostrel::FrameSize);
    uint32_t state = 12345;
    for (uint8_t& pixel : frame) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after short periods.
        // The fixed seed gives the same frame on every run.
        pixel = static_cast<uint8_t>(state >> 16);
    }
    return frame;
}

// Colour i is a pixel value no other colour has, and none is `Untouched`.
PixelTable Colours(int bytesPerPixel) {
    PixelTable table;
    // With 4 bytes the values run from 0x10000 to 0x102fd, beyond 16 bits, so a pixel cut to its
    // lower half is noticed. With 2 bytes they end at 1785, well below the marker.
    for (uint32_t i = 0; i < 256; ++i) table[i] = bytesPerPixel == 4 ? 0x10000u + i * 3 : i * 7;
    return table;
}

TEST(ViewerDrawingTest, ScalesTheRowsAskedForByNearestNeighbour) {
    const struct {
        const char* what;
        int windowWidth, windowHeight;
        PictureRect picture;
        int firstRow, lastRow;
    } cases[] = {
        {"1x", 320, 200, {0, 0, 320, 200}, 0, 199},
        {"3x with bars", 1000, 700, {20, 50, 960, 600}, 0, 199},
        {"4:3 at 3x", 960, 720, {0, 0, 960, 720}, 0, 199},
        {"shrunk", 200, 150, {0, 12, 200, 125}, 0, 199},
        {"rows 37 to 120 at 2x", 640, 400, {0, 0, 640, 400}, 37, 120},
        {"one row, 4:3", 960, 720, {0, 0, 960, 720}, 199, 199},
    };
    const std::vector<uint8_t> frame = NoiseFrame();
    for (int bytes : {2, 4})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(bytes) + " bytes a pixel");
            const PixelTable colours = Colours(bytes);
            Memory memory(c.windowWidth, c.windowHeight, bytes);
            ScaleRows(frame.data(), colours, c.picture, c.firstRow, c.lastRow, memory.buffer);
            int wrong = 0;
            for (int y = 0; y < c.windowHeight; ++y)
                for (int x = 0; x < c.windowWidth; ++x) {
                    const int px = x - c.picture.x;
                    const int py = y - c.picture.y;
                    const int row = py * ostrel::FrameHeight / c.picture.height;
                    const bool drawn = px >= 0 && py >= 0 && px < c.picture.width &&
                                       py < c.picture.height && row >= c.firstRow &&
                                       row <= c.lastRow;
                    // The frame is indexed only when drawn is true, which keeps negative px and py
                    // out of the subscript.
                    const uint32_t expected =
                        drawn ? colours[frame[row * ostrel::FrameWidth +
                                              px * ostrel::FrameWidth / c.picture.width]]
                              : Untouched;
                    // Counts every mismatch but reports just the first three, so a wholly wrong
                    // picture does not flood the log.
                    if (memory.At(x, y) != expected && ++wrong <= 3)
                        ADD_FAILURE()
                            << x << "," << y << ": " << memory.At(x, y) << ", not " << expected;
                }
            EXPECT_EQ(wrong, 0);
        }
}

TEST(ViewerDrawingTest, FillsAroundThePictureOnly) {
    const PictureRect picture{20, 50, 960, 600};
    Memory memory(1000, 700, 4);
    FillAround(picture, 7, memory.buffer);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x) {
            const bool inside = x >= 20 && x < 980 && y >= 50 && y < 650;
            ASSERT_EQ(memory.At(x, y), inside ? Untouched : 7u) << x << "," << y;
        }
}

TEST(ViewerDrawingTest, FindsTheBandOfChangedRows) {
    const struct {
        std::vector<int> changedPixels;
        bool changed;
        int firstRow, lastRow;
    } cases[] = {
        {{}, false, 0, 0},
        {{0}, true, 0, 0},
        {{ostrel::FrameSize - 1}, true, 199, 199},
        {{5 * 320 + 17}, true, 5, 5},
        {{3 * 320, 150 * 320 + 319}, true, 3, 150},
    };
    const std::vector<uint8_t> before = NoiseFrame();
    for (const auto& c : cases) {
        std::vector<uint8_t> now = before;
        // Flipping one bit changes the pixel whatever the noise put there.
        for (int at : c.changedPixels) now[at] ^= 1;
        // No row is -1, so a result left unset fails the comparison below.
        int firstRow = -1;
        int lastRow = -1;
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        ASSERT_EQ(ChangedRows(before.data(), now.data(), firstRow, lastRow), c.changed);
        if (!c.changed) continue;
        EXPECT_EQ(firstRow, c.firstRow);
        EXPECT_EQ(lastRow, c.lastRow);
    }
}

// The text is drawn in its box in the lower left corner, in ink and paper
// only, its glyph pixels as large as the picture's; each digit looks
// different.
TEST(ViewerDrawingTest, WritesTheFrameRateInTheCorner) {
    const PictureRect picture{20, 50, 960, 600};
    const auto draw = [&](double fps, PictureRect& area) {
        Memory memory(1000, 700, 4);
        const std::string text = FrameRateText(fps);
        area = OverlayArea(picture, text);
        DrawOverlay(picture, text, 1, 2, memory.buffer);
        return memory;
    };
    PictureRect area{};
    const Memory seventy = draw(70.04, area);
    EXPECT_EQ(FrameRateText(70.04), "70.0 fps");
    EXPECT_EQ(area.x, picture.x);
    EXPECT_EQ(area.y + area.height, picture.y + picture.height);
    // The picture is 960 / 320 = 3 times the frame's size, so the box must be a whole number of
    // glyph pixels high.
    EXPECT_EQ(area.height % 3, 0);
    int ink = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x) {
            const bool inside =
                x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            const uint32_t pixel = seventy.At(x, y);
            ASSERT_TRUE(inside ? pixel == 1 || pixel == 2 : pixel == Untouched) << x << "," << y;
            ink += pixel == 1;
        }
    // Each glyph pixel covers 3 x 3 = 9 window pixels; a clipped or unevenly scaled one would
    // normally leave a remainder.
    EXPECT_EQ(ink % 9, 0) << "glyph pixels of 3 x 3";
    EXPECT_GT(ink, 0);
    // 71.0 and 80.0 differ from 70.0 in a single digit, so there the buffers differ only if those
    // two glyphs do.
    for (double other : {71.0, 80.0, 72.5, 63.9, 58.0, 69.0}) {
        PictureRect otherArea{};
        const Memory drawn = draw(other, otherArea);
        EXPECT_NE(drawn.bytes, seventy.bytes) << FrameRateText(other);
    }
}

}  // namespace
}  // namespace kalto
