/*
 * Checks FillFrame in three ways: against fixed first bytes, against the value range each pattern
 * allows at a pixel's position, and against a reference fill that draws once per pixel. The last
 * test checks the generator's jump-ahead against plain repeated draws. All of them share the
 * static SceneRand::state, which every fill moves on, so a test that expects exact bytes must set
 * it just before filling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../src/effect/FillPatterns.h"
#include "../src/effect/SceneRand.h"
#include "support/EffectFixture.h"
#include "support/ReferenceFill.h"

namespace ostrel::test {
namespace {

using FillPatternTest = EffectFixture;

std::vector<int> FirstPixels(const std::vector<uint8_t>& frame, int count) {
    // Widened to int so the result compares with the expected lists and a failure prints numbers,
    // not characters. `count` must not exceed the frame's size.
    return std::vector<int>(frame.begin(), frame.begin() + count);
}

struct FirstPixelsCase {
    int number;
    std::vector<int> firstEight;
};

TEST_F(FillPatternTest, FirstPixelsFromAFreshGenerator) {
    // The rows share the same draws: 41 has low four bits 9, which pattern 2 gives as 9 in row 0
    // and pattern 1 as 16 + 9 = 25.
    const FirstPixelsCase cases[] = {
        {0, {41, 35, 190, 132, 225, 108, 214, 174}},
        {1, {25, 19, 30, 20, 17, 28, 22, 30}},
        {2, {9, 3, 14, 4, 1, 12, 6, 14}},
        // every number but 1 and 2 is noise
        {3, {41, 35, 190, 132, 225, 108, 214, 174}},
        {7, {41, 35, 190, 132, 225, 108, 214, 174}},
        {-1, {41, 35, 190, 132, 225, 108, 214, 174}},
    };
    for (const auto& c : cases) {
        // Without this reset each case would go on from where the previous fill left the
        // generator.
        SceneRand::state = SceneRand::StartState;
        FillFrame(frame.data(), c.number);
        EXPECT_EQ(FirstPixels(frame, 8), c.firstEight) << "pattern " << c.number;
    }
}

TEST_F(FillPatternTest, BlocksSwitchStripeEveryEightPixelsAndBandEveryFourRows) {
    FillFrame(frame.data(), PatternBlocks);
    auto inRange = [](int v, int low, int high) { return v >= low && v <= high; };
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x) {
            const int v = frame[y * FrameWidth + x];
            const bool oddStripe = (x / 8) % 2, oddBand = (y / 4) % 2;
            // Pixel (8, 4) lies in an odd stripe and an odd band, so low is 128 + 64 = 192 and
            // values up to 223 pass; in even bands the span is 16 values, not 32.
            const int low = (oddStripe ? 128 : 16) + (oddBand ? 64 : 0);
            ASSERT_TRUE(inRange(v, low, low + (oddBand ? 31 : 15))) << x << "," << y << ": " << v;
        }
    EXPECT_GE(frame[8], 128) << "column 8 starts the 128 stripe";
}

TEST_F(FillPatternTest, RowsStayWithinTheirRowsRange) {
    FillFrame(frame.data(), PatternRows);
    for (int p = 0; p < FrameSize; ++p) {
        const int y = p / FrameWidth;
        ASSERT_GE(frame[p], y) << "pixel " << p;
        ASSERT_LE(frame[p], y + 15) << "pixel " << p;
    }
    // Only the last row, 199, can reach 214, so this shows that the top of the range really
    // occurs.
    EXPECT_EQ(*std::max_element(frame.begin(), frame.end()), 199 + 15);
}

// The fills draw sixteen numbers side by side; from any starting state they
// must give the bytes and leave the generator exactly as the reference,
// one draw per pixel in row order, does.
TEST_F(FillPatternTest, SameAsOneDrawAtATimeFromManyStates) {
    std::vector<uint8_t> expected(FrameSize);
    uint32_t start = 0;
    for (int trial = 0; trial < 40; ++trial, start = start * 2654435761u + 0x7F4A7C15u)
        for (int number : {0, 1, 2}) {
            SceneRand::state = start;
            ReferenceFillFrame(expected.data(), number);
            // Saved before the state is set back, so both fills begin from the same `start`.
            const uint32_t stateAfter = SceneRand::state;
            SceneRand::state = start;
            FillFrame(frame.data(), number);
            ASSERT_EQ(SceneRand::state, stateAfter) << "state " << start << " pattern " << number;
            ASSERT_EQ(frame, expected) << "state " << start << " pattern " << number;
        }
}

TEST(SceneRandJumpTest, JumpAheadEqualsThatManyDraws) {
    // The counts sit around the sixteen-draw step, and include one row (320) and one whole frame
    // (64000).
    for (uint32_t draws : {0u, 1u, 2u, 15u, 16u, 17u, 320u, 64000u, 64001u}) {
        for (uint32_t start : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
            SceneRand::state = start;
            for (uint32_t i = 0; i < draws; ++i) SceneRand::Draw();
            EXPECT_EQ(SceneRand::JumpAhead(draws).Apply(start), SceneRand::state)
                << draws << " draws from " << start;
        }
    }
    constexpr SceneRandJump one = SceneRand::JumpAhead(1);
    static_assert(one.multiplier == SceneRand::Multiplier && one.increment == SceneRand::Increment);
    static_assert(SceneRand::JumpAhead(0).Apply(12345) == 12345);
}

}  // namespace
}  // namespace ostrel::test
