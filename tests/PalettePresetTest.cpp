/*
 * Writes numbered palette presets into the fixture's bitmap table and compares the entries with
 * known values. Spot checks cover each computed preset, and full passes cover the four ramps and
 * the green table. Numbers that name no computed preset must return false and leave the table as
 * it was, which a marker pattern written beforehand makes visible.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../src/effect/PalettePresets.h"
#include "support/EffectFixture.h"
#include "support/PaletteEntries.h"

namespace ostrel::test {
namespace {

class PalettePresetTest : public EffectFixture {
protected:
    // Fills the table with a marker so untouched entries show.
    void MarkTable() { std::memset(bitmap.colours, 0xA5, sizeof bitmap.colours); }
};

// An entry lists blue, green, red and a fourth byte that is zero in each expected value: Red at
// 200 is {0, 0, 200, 0}.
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
        // Marked again for each case, so a value left by the case before cannot pass for one
        // written now.
        MarkTable();
        ASSERT_TRUE(WritePalettePreset(bitmap.Table(), c.preset)) << "preset " << c.preset;
        EXPECT_EQ(bitmap.colours[c.index], c.entry)
            << "preset " << c.preset << " entry " << c.index;
    }
}

// The single-precision ramps agree with the integer quotients everywhere.
TEST_F(PalettePresetTest, QuadRampsEqualIntegerQuotients) {
    ASSERT_TRUE(WritePalettePreset(bitmap.Table(), QuadRamps));
    for (int k = 0; k < 64; ++k) {
        // Integer division truncates, so a float quotient landing just under a whole number would
        // show as one less: k = 21 must give 85, not 84.
        const int full = 255 * k / 63;
        EXPECT_EQ(bitmap.colours[k], (Entry{full, full, full, 0})) << k;
        EXPECT_EQ(bitmap.colours[64 + k], (Entry{0, 0, full, 0})) << k;
        EXPECT_EQ(bitmap.colours[128 + k], (Entry{0, full, 0, 0})) << k;
        // The blue ramp ends at 208, not 255: k = 39 gives 8112 / 63, truncated to 128.
        EXPECT_EQ(bitmap.colours[192 + k], (Entry{208 * k / 63, 0, 0, 0})) << k;
    }
}

TEST_F(PalettePresetTest, GreenRampIsTheWholeTable) {
    ASSERT_TRUE(WritePalettePreset(bitmap.Table(), Green));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(bitmap.colours[i], (Entry{0, i, 0, 0})) << i;
}

TEST_F(PalettePresetTest, SystemAndUnknownNumbersAreNoComputedPreset) {
    for (uint32_t preset : {uint32_t(System), 7u, 1000u, 0xFFFFFFFFu}) {
        MarkTable();
        EXPECT_FALSE(WritePalettePreset(bitmap.Table(), preset)) << preset;
        EXPECT_TRUE(TableIsMarked(bitmap.colours)) << preset;
    }
}

}  // namespace
}  // namespace ostrel::test
