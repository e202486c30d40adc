// The frame a host's time stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PluginInstance.h"

namespace kalto::frei0r {
namespace {

// The frame is the time in seconds times 70, rounded to the nearest: 14 ms gives 0.98, so frame 1,
// and 29 ms gives 2.03, so frame 2. Negative times and NaN give frame 0, and huge or infinite ones
// stop at 999999999.
TEST(FrameAtTimeTest, SeventyFramesASecondInSecondsOrMilliseconds) {
    const struct {
        double time;
        bool milliseconds;
        long frame;
    } cases[] = {
        {0, false, 0},
        {1.0 / 70, false, 1},
        {10, false, 700},
        {0.49 / 70, false, 0},
        {0.51 / 70, false, 1},
        {14, true, 1},  // ffmpeg 5: 1000 / 70 rounded to a whole millisecond
        {29, true, 2},
        {1000, true, 70},
        {-3, false, 0},
        {std::nan(""), false, 0},
        {std::numeric_limits<double>::infinity(), false, 999999999},
        {1e300, true, 999999999},
    };
    for (const auto& expected : cases)
        EXPECT_EQ(FrameAtTime(expected.time, expected.milliseconds), expected.frame)
            << expected.time << (expected.milliseconds ? " ms" : " s");
}

}  // namespace
}  // namespace kalto::frei0r
