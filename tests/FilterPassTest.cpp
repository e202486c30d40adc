#include <gtest/gtest.h>

#include <vector>

#include "../src/effect/FillPatterns.h"
#include "../src/effect/FilterPass.h"
#include "support/EffectFixture.h"

namespace ostrel::test {
namespace {

using Frame = std::vector<uint8_t>;

struct WrapCase {
    int index, wrapped;
};

TEST(WrapIndexTest, OutOfRangeIndexesLandOnMultiplesOf200) {
    const WrapCase cases[] = {{-1, 63800},   {-319, 200}, {-321, 63800}, {-642, 63600},
                              {-638, 400},   {64000, 0},  {64001, 200},  {-320, 64000},
                              {-640, 64000}, {0, 0},      {63999, 63999}};
    for (const auto& c : cases) EXPECT_EQ(WrapIndex(c.index), c.wrapped) << c.index;
}

// One past the frame is read at index 0, the way index 64000 itself maps.
TEST(WrapIndexTest, EveryReadStaysInsideTheFrame) {
    EXPECT_EQ(SourceIndex(-320), 0);
    EXPECT_EQ(SourceIndex(-640), 0);
    for (int p : {0, 1, 2, 318, 322, 641, 63999})
        for (int offset : FilterSourceOffsets) {
            const int index = SourceIndex(p + offset);
            EXPECT_GE(index, 0) << p << " + " << offset;
            EXPECT_LT(index, FrameSize) << p << " + " << offset;
        }
}

struct SumCase {
    uint8_t source;
    uint8_t result;
};

// Pixel 0 of a uniform frame sees eight sources of the same value: -1 for
// 255, -128 for 128; the division truncates toward zero and keeps the low
// byte.
TEST(FilterPassTest, PerPixelRule) {
    const SumCase cases[] = {{255, 255}, {127, 145}, {128, 110}, {7, 8}, {6, 6}, {0, 0}};
    for (const auto& c : cases) {
        Frame frame(FrameSize, c.source);
        FilterPass(frame.data());
        EXPECT_EQ(frame[0], c.result) << "eight sources of " << int(c.source);
    }
}

// Pixel 0 reads itself twice: as the pixel and through the source one row
// back (index -320, which wraps to one past the frame and is read at 0), so
// it becomes (70 + 70) / 7 = 20. Reads see the pass's own earlier writes:
// pixel 1 reads the new pixel 0 as its left source and again through index
// -320, so 40 / 7 = 5; the last pixel's right source (64000) is the new
// pixel 0 as well.
TEST(FilterPassTest, ReadsSeeThisPassesWrites) {
    Frame frame(FrameSize, 0);
    frame[0] = 70;
    FilterPass(frame.data());
    EXPECT_EQ(frame[0], 20);
    EXPECT_EQ(frame[1], 5);
    EXPECT_EQ(frame[63998], 0) << "the disturbance has died out by the end";
    EXPECT_EQ(frame[63999], 20 / 7);
}

// The pass the scene runs is the fastest path's (FilterPathTest checks
// every path against the reference). Under ctest each case runs in a
// process of its own, so this one also sees the first pass, which chooses.
class FilterDispatchTest : public EffectFixture {};

TEST_F(FilterDispatchTest, FilterPassIsTheFastestPathsPass) {
    FillFrame(frame.data(), PatternNoise);
    Frame fastest = frame;
    for (int pass = 0; pass < 20; ++pass) {
        FilterPass(frame.data());
        FilterPassWith(FastestFilterPath(), fastest.data());
        ASSERT_EQ(frame, fastest) << "pass " << pass;
    }
}

}  // namespace
}  // namespace ostrel::test
