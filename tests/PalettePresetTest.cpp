#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../src/effect/PalettePresets.h"
#include "../src/module/NoiseScene.h"
#include "support/SceneFixture.h"

namespace ostrel::test {
namespace {

struct Entry {
    int blue, green, red, reserved;
};

bool operator==(const RGBQUAD& q, const Entry& e) {
    return q.rgbBlue == e.blue && q.rgbGreen == e.green && q.rgbRed == e.red &&
           q.rgbReserved == e.reserved;
}

class PalettePresetTest : public SceneFixture {
protected:
    NoiseScene& Noise(ScenePtr& scene) { return static_cast<NoiseScene&>(*scene); }

    // Fills the table with a marker so untouched entries show.
    void MarkTable() { std::memset(bitmap.colours, 0xA5, sizeof bitmap.colours); }

    bool TableIsMarked() {
        for (const RGBQUAD& q : bitmap.colours)
            if (!(q == Entry{0xA5, 0xA5, 0xA5, 0xA5})) return false;
        return true;
    }
};

struct SpotCase {
    uint32_t preset;
    int index;
    Entry entry;
};

TEST_F(PalettePresetTest, SpotEntries) {
    const SpotCase cases[] = {
        {QuadRamps, 21, {85, 85, 85, 0}},    {QuadRamps, 42, {170, 170, 170, 0}},
        {QuadRamps, 63, {255, 255, 255, 0}}, {QuadRamps, 64, {0, 0, 0, 0}},
        {QuadRamps, 127, {0, 0, 255, 0}},    {QuadRamps, 191, {0, 255, 0, 0}},
        {QuadRamps, 192, {0, 0, 0, 0}},      {QuadRamps, 231, {128, 0, 0, 0}},
        {QuadRamps, 255, {208, 0, 0, 0}},    {Gray, 77, {77, 77, 77, 0}},
        {Red, 200, {0, 0, 200, 0}},          {Green, 9, {0, 9, 0, 0}},
        {Blue, 255, {255, 0, 0, 0}},         {BlueToRed, 0, {255, 0, 0, 0}},
        {BlueToRed, 128, {127, 0, 128, 0}},  {BlueToRed, 255, {0, 0, 255, 0}},
    };
    for (const auto& c : cases) {
        MarkTable();
        ASSERT_TRUE(WritePalettePreset(bitmap.Table(), c.preset));
        EXPECT_EQ(bitmap.colours[c.index], c.entry)
            << "preset " << c.preset << " entry " << c.index;
    }
}

// The single-precision ramps agree with the integer quotients everywhere.
TEST_F(PalettePresetTest, QuadRampsEqualIntegerQuotients) {
    ASSERT_TRUE(WritePalettePreset(bitmap.Table(), QuadRamps));
    for (int k = 0; k < 64; ++k) {
        const int full = 255 * k / 63;
        EXPECT_EQ(bitmap.colours[k], (Entry{full, full, full, 0})) << k;
        EXPECT_EQ(bitmap.colours[64 + k], (Entry{0, 0, full, 0})) << k;
        EXPECT_EQ(bitmap.colours[128 + k], (Entry{0, full, 0, 0})) << k;
        EXPECT_EQ(bitmap.colours[192 + k], (Entry{208 * k / 63, 0, 0, 0})) << k;
    }
}

TEST_F(PalettePresetTest, GreenRampIsTheWholeTable) {
    ASSERT_TRUE(WritePalettePreset(bitmap.Table(), Green));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(bitmap.colours[i], (Entry{0, i, 0, 0})) << i;
}

TEST_F(PalettePresetTest, UnknownPresetsLeaveTheTableAlone) {
    ScenePtr scene = MakeScene();
    scene->SetHost(&view);
    for (int preset : {7, 8, 1000, -1, -7}) {
        MarkTable();
        Noise(scene).ApplyPalette(preset);
        EXPECT_TRUE(TableIsMarked()) << "preset " << preset;
    }
}

TEST_F(PalettePresetTest, ApplyPaletteNeedsAHostAndABitmap) {
    ScenePtr scene = MakeScene();
    MarkTable();
    Noise(scene).ApplyPalette(Gray);  // no host
    EXPECT_TRUE(TableIsMarked());

    view.bitmapInfo = nullptr;
    scene->SetHost(&view);
    Noise(scene).ApplyPalette(Gray);
    EXPECT_TRUE(TableIsMarked());

    view.bitmapInfo = bitmap.Info();
    const BITMAPINFOHEADER headerBefore = bitmap.header;
    Noise(scene).ApplyPalette(Gray);
    EXPECT_EQ(bitmap.colours[200], (Entry{200, 200, 200, 0}));
    EXPECT_EQ(std::memcmp(&headerBefore, &bitmap.header, sizeof headerBefore), 0);
    EXPECT_TRUE(fake::Platform().repaints.empty()) << "ApplyPalette sends no message";
}

TEST_F(PalettePresetTest, SystemPaletteColoursGoToTheirOwnComponents) {
    std::vector<platform::PaletteEntry> display(256);
    for (int i = 0; i < 256; ++i)
        display[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A), uint8_t(i & 7)};
    fake::Platform().systemPalette = display;

    MarkTable();
    ASSERT_TRUE(WritePalettePreset(bitmap.Table(), System));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(bitmap.colours[i], (Entry{i ^ 0x5A, 255 - i, i, 0})) << i;
}

// A display without a system palette delivers nothing: the entries it left
// alone are black, whatever the stack held before.
TEST_F(PalettePresetTest, SystemPaletteNotDeliveredReadsBlack) {
    for (auto delivered : {std::vector<platform::PaletteEntry>{},
                           std::vector<platform::PaletteEntry>(10, {200, 100, 50, 1})}) {
        fake::Platform().systemPalette = delivered;
        MarkTable();
        ASSERT_TRUE(WritePalettePreset(bitmap.Table(), System));
        for (int i = 0; i < 256; ++i) {
            const Entry expected =
                i < int(delivered.size()) ? Entry{50, 100, 200, 0} : Entry{0, 0, 0, 0};
            ASSERT_EQ(bitmap.colours[i], expected) << i;
        }
    }
    fake::Platform().systemPalette.reset();
    MarkTable();
    ASSERT_TRUE(WritePalettePreset(bitmap.Table(), System));
    EXPECT_EQ(bitmap.colours[128], (Entry{0, 0, 0, 0}));
}

}  // namespace
}  // namespace ostrel::test
