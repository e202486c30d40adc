// A time whose frame is farther than an instance's bound from any frame
// made: each update makes the bound's frames and shows the frame reached,
// the next ones go on from there, and it is said once. (A small bound
// here; the plugin's is kit::FrameTimeline::MaxStepsPerCall.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PluginInstance.h"

namespace kalto::frei0r {
namespace {

TEST(FarAheadTest, EachUpdateMakesTheBoundsFramesAndSaysSoOnce) {
    const long bound = 40;
    PluginInstance far(320, 200, bound), near(320, 200, bound);
    std::vector<uint32_t> shown(320 * 200), expected(320 * 200);
    testing::internal::CaptureStderr();
    far.Update(100 / 70.0, shown.data());
    far.Update(100 / 70.0, shown.data());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("frame 100 is more than 40 frames from any made"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("(showing frame 40 now)"), std::string::npos) << errors;
    near.Update(40 / 70.0, expected.data());
    near.Update(80 / 70.0, expected.data());
    EXPECT_EQ(shown, expected) << "the second update shows frame 80";
    far.Update(100 / 70.0, shown.data());
    near.Update(100 / 70.0, expected.data());
    EXPECT_EQ(shown, expected) << "the third arrives";
}

}  // namespace
}  // namespace kalto::frei0r
