// Every path of the filter pass, forced in turn, against the literal
// reference pass, bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../src/effect/FillPatterns.h"
#include "../src/effect/FilterPass.h"
#include "../src/effect/SceneRand.h"
#include "support/AllocationCounter.h"
#include "support/ReferenceFilter.h"

namespace ostrel::test {
namespace {

using Frame = std::vector<uint8_t>;

std::string PathName(const testing::TestParamInfo<FilterPath>& info) {
    switch (info.param) {
        case FilterPath::Scalar:
            return "Scalar";
        case FilterPath::Sse2:
            return "Sse2";
        case FilterPath::Avx2:
            return "Avx2";
        case FilterPath::WasmSimd:
            return "WasmSimd";
    }
    return "Unknown";
}

class FilterPathTest : public testing::TestWithParam<FilterPath> {
protected:
    void SetUp() override {
        if (!FilterPathSupported(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    }

    // Runs the path and the reference `steps` times from `start`; a
    // difference stops the run at the first differing pixel.
    void ExpectSameAsReference(Frame frame, int steps, const std::string& what) {
        Frame reference = frame;
        for (int step = 0; step < steps; ++step) {
            FilterPassWith(GetParam(), frame.data());
            ReferenceFilterPass(reference.data());
            if (frame != reference) {
                int p = 0;
                while (frame[p] == reference[p]) ++p;
                FAIL() << what << ", step " << step << ": first difference at pixel " << p << ", "
                       << int(frame[p]) << " instead of " << int(reference[p]);
            }
        }
    }

    void ExpectLongRunsFrom(int number) {
        for (uint32_t state : {1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
            Frame frame(FrameSize);
            SceneRand::state = state;
            FillFrame(frame.data(), number);
            ExpectSameAsReference(frame, 120, "pattern " + std::to_string(number));
        }
    }

    std::mt19937 random{20261222};
};

// Long runs from every pattern, from several generator states: the frames
// a scene shows.
TEST_P(FilterPathTest, LongRunsFromNoise) { ExpectLongRunsFrom(PatternNoise); }
TEST_P(FilterPathTest, LongRunsFromBlocks) { ExpectLongRunsFrom(PatternBlocks); }
TEST_P(FilterPathTest, LongRunsFromRows) { ExpectLongRunsFrom(PatternRows); }

TEST_P(FilterPathTest, RandomFrames) {
    for (int trial = 0; trial < 150; ++trial) {
        Frame frame(FrameSize);
        for (auto& v : frame) v = static_cast<uint8_t>(random());
        ExpectSameAsReference(frame, 3, "random frame " + std::to_string(trial));
    }
}

// Values on the rounding boundaries: sums that are multiples of seven or
// one off (sources of 6, 7, 8 and their negatives), the signed extremes
// (127, 128) whose quotients wrap, and frames that alternate between few
// values so that stretches are slow to forget their incoming value.
TEST_P(FilterPathTest, FramesOfBoundaryValues) {
    const std::vector<std::vector<uint8_t>> alphabets = {
        {0, 1, 6, 7, 8, 127, 128, 129, 249, 250, 255},
        {126, 127, 128, 129},
        {127, 128},
        {6, 7, 8, 248, 249, 250},
        {0, 255},
        {0, 1, 2, 3, 4, 5, 6, 7},
    };
    for (size_t a = 0; a < alphabets.size(); ++a)
        for (int trial = 0; trial < 20; ++trial) {
            const auto& values = alphabets[a];
            Frame frame(FrameSize);
            for (auto& v : frame) v = values[random() % values.size()];
            ExpectSameAsReference(frame, 4, "alphabet " + std::to_string(a));
        }
}

TEST_P(FilterPathTest, UniformFrames) {
    for (int value = 0; value < 256; ++value)
        ExpectSameAsReference(Frame(FrameSize, static_cast<uint8_t>(value)), 2,
                              "uniform " + std::to_string(value));
}

// Rows, columns or single pixels that differ from their surroundings put
// sudden changes at every place a stretch or a block could begin.
TEST_P(FilterPathTest, SharpEdgesEverywhere) {
    for (int period : {1, 2, 7, 8, 9, 255, 256, 257, 319, 320, 321}) {
        Frame frame(FrameSize);
        for (int p = 0; p < FrameSize; ++p) frame[p] = (p / period) % 2 ? 128 : 127;
        ExpectSameAsReference(frame, 20, "period " + std::to_string(period));
    }
}

TEST_P(FilterPathTest, AllocatesNothing) {
    Frame frame(FrameSize, 77);
    const long before = AllocationCount();
    FilterPassWith(GetParam(), frame.data());
    EXPECT_EQ(AllocationCount() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, FilterPathTest,
                         testing::Values(FilterPath::Scalar, FilterPath::Sse2, FilterPath::Avx2,
                                         FilterPath::WasmSimd),
                         PathName);

TEST(FastestFilterPathTest, IsSupportedAndPrefersWiderLanes) {
    const FilterPath fastest = FastestFilterPath();
    EXPECT_TRUE(FilterPathSupported(fastest));
    EXPECT_TRUE(FilterPathSupported(FilterPath::Scalar));
    if (FilterPathSupported(FilterPath::Avx2)) {
        EXPECT_EQ(fastest, FilterPath::Avx2);
    }
}

}  // namespace
}  // namespace ostrel::test
