// Every path of the filter pass, forced in turn, against the literal
// reference pass, bit for bit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../src/effect/FillPatterns.h"
#include "../src/effect/FilterPass.h"
#include "../src/effect/SceneRand.h"
#include "../src/effect/filter/ChainStep.h"
#include "../src/effect/filter/CpuFeatures.h"
#include "../src/effect/filter/PathInteriors.h"
#include "support/AllocationCounter.h"
#include "support/ReferenceFilter.h"

namespace ostrel::test {
namespace {

using Frame = std::vector<uint8_t>;

std::string PathName(const testing::TestParamInfo<FilterPath>& info) {
    switch (info.param) {
        case FilterPath::Serial:
            return "Serial";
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

// Bands that differ from their neighbours put sudden changes at every
// place a stretch, a group of stretches loaded together, a register's tile
// or a block could begin (counted from pixel 0 and from the first block,
// pixel 642), and at the end of the head.
TEST_P(FilterPathTest, SharpEdgesEverywhere) {
    for (int origin : {0, FirstPixelInRange})
        for (int period : {1,   2,   7,   8,   9,   16,  31,  32,  33,  63,  64,  65,
                           127, 128, 129, 255, 256, 257, 319, 320, 321, 641, 642, 643}) {
            Frame frame(FrameSize);
            for (int p = 0; p < FrameSize; ++p)
                frame[p] = ((p - origin + 1000 * period) / period) % 2 ? 128 : 127;
            ExpectSameAsReference(
                frame, 12, "period " + std::to_string(period) + " from " + std::to_string(origin));
        }
}

TEST_P(FilterPathTest, AllocatesNothing) {
    Frame frame(FrameSize, 77);
    const long before = AllocationCount();
    FilterPassWith(GetParam(), frame.data());
    EXPECT_EQ(AllocationCount() - before, 0);
}

INSTANTIATE_TEST_SUITE_P(, FilterPathTest,
                         testing::Values(FilterPath::Serial, FilterPath::Sse2, FilterPath::Avx2,
                                         FilterPath::WasmSimd),
                         PathName);

TEST(FastestFilterPathTest, IsSupportedAndPrefersWiderLanes) {
    const FilterPath fastest = FastestFilterPath();
    EXPECT_TRUE(FilterPathSupported(fastest));
    EXPECT_TRUE(FilterPathSupported(FilterPath::Serial));
    if (FilterPathSupported(FilterPath::Avx2)) {
        EXPECT_EQ(fastest, FilterPath::Avx2);
    } else if (FilterPathSupported(FilterPath::Sse2)) {
        EXPECT_EQ(fastest, FilterPath::Sse2);
    } else if (FilterPathSupported(FilterPath::WasmSimd)) {
        EXPECT_EQ(fastest, FilterPath::WasmSimd);
    } else {
        EXPECT_EQ(fastest, FilterPath::Serial);
    }
}

// Every chain, fed sums that take its step through every sum a pixel can
// have (seven sources and the left neighbour, -1024 to 1016), against the
// plain `sum / 7`. Pixels in between steer the left neighbour to where
// the next sum needs it: to 0, then to 127 or -128 for the extreme sums.
struct ChainEntry {
    const char* name;
    filter::StretchChain chain;
};

std::vector<int16_t> SumsThroughEveryTotal() {
    std::vector<int16_t> sums;
    constexpr int MostSeven = 7 * 127, LeastSeven = -7 * 128;
    int left = 0;
    const auto push = [&](int sevenSum) {
        sums.push_back(static_cast<int16_t>(sevenSum));
        left = static_cast<int8_t>((sevenSum + left) / 7);
    };
    for (int total = -1024; total <= 1016; ++total) {
        push(-left);                               // total 0: the left neighbour becomes 0
        if (total > MostSeven) push(MostSeven);    // 889 / 7: 127
        if (total < LeastSeven) push(LeastSeven);  // -896 / 7: -128
        push(total - left);
    }
    return sums;
}

TEST(ChainStepTest, EveryPathsChainGivesTheQuotientOfEverySum) {
    const std::vector<int16_t> sums = SumsThroughEveryTotal();
    const int count = static_cast<int>(sums.size());
    Frame expected(count);
    int left = 0;
    for (int i = 0; i < count; ++i) {
        left = static_cast<int8_t>((sums[i] + left) / 7);
        expected[i] = static_cast<uint8_t>(left);
    }
    std::vector<ChainEntry> chains = {{"serial", filter::SerialChain}};
#if OSTREL_SSE2_PATH
    chains.push_back({"sse2", filter::Sse2Chain});
#endif
#if OSTREL_WASM_SIMD_PATH
    chains.push_back({"wasm_simd", filter::WasmSimdChain});
#endif
#if OSTREL_AVX2_PATH
    if (filter::ProcessorHasAvx2()) chains.push_back({"avx2", filter::Avx2Chain});
#endif
    for (const ChainEntry& entry : chains) {
        Frame frame(count);
        entry.chain(frame.data(), 0, count, sums.data(), 0);
        EXPECT_EQ(frame, expected) << entry.name;
    }
}

}  // namespace
}  // namespace ostrel::test
