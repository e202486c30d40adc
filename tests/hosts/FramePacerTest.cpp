// The limit on how often the viewer draws: evenly spread frames, never more
// than asked for in a second, all of them at a lower rate.
#include <gtest/gtest.h>

#include "FramePacer.h"

namespace kalto {
namespace {

TEST(FramePacerTest, LimitsDrawsToTheirRate) {
    const struct {
        long frameRate;
        long drawsPerSecond;
        long expectedDraws;  // in one second of frames
    } cases[] = {
        {70, 70, 70}, {35, 70, 35}, {1, 70, 1}, {140, 70, 70}, {100, 70, 70}, {1000, 70, 70},
    };
    for (const auto& c : cases) {
        using Clock = FramePacer::Clock;
        const Clock::duration period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / c.frameRate;
        FramePacer::Limit limit(c.drawsPerSecond);
        const Clock::time_point start = Clock::now();
        long draws = 0;
        long longestGap = 0;
        long gap = 0;
        for (long frame = 0; frame < c.frameRate; ++frame) {
            const bool drawn = limit.Allows(start + frame * period);
            draws += drawn;
            gap = drawn ? 0 : gap + 1;
            longestGap = std::max(longestGap, gap);
        }
        EXPECT_EQ(draws, c.expectedDraws) << c.frameRate << " frames a second";
        // Spread out: never more frames in a row left out than the ratio asks.
        EXPECT_LE(longestGap, c.frameRate / c.drawsPerSecond) << c.frameRate;
    }
}

// After a stall the next frame is drawn, and the rate holds from there.
TEST(FramePacerTest, DrawsOnAfterAStall) {
    using Clock = FramePacer::Clock;
    FramePacer::Limit limit(70);
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(limit.Allows(start));
    EXPECT_FALSE(limit.Allows(start + std::chrono::milliseconds(1)));
    const Clock::time_point later = start + std::chrono::seconds(5);
    EXPECT_TRUE(limit.Allows(later));
    EXPECT_FALSE(limit.Allows(later + std::chrono::milliseconds(7)));
    EXPECT_TRUE(limit.Allows(later + std::chrono::milliseconds(15)));
}

}  // namespace
}  // namespace kalto
