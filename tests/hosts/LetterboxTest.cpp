#include "Letterbox.h"

#include <gtest/gtest.h>

namespace kalto {
namespace {

TEST(LetterboxTest, FitsTheLargestWholeScaleCentred) {
    const struct {
        int width, height;
        bool fourByThree;
        PictureRect expected;
    } cases[] = {
        {960, 600, false, {0, 0, 960, 600}},  // the window as opened
        {1920, 1080, false, {160, 40, 1600, 1000}},
        {1000, 700, false, {20, 50, 960, 600}},    // bars on every side
        {960, 720, true, {0, 0, 960, 720}},        // 4:3 at scale 3
        {1920, 1080, true, {320, 60, 1280, 960}},  // 4:3 on a wide screen
        {300, 400, false, {0, 106, 300, 187}},     // too small: shrunk, same shape
    };
    for (const auto& c : cases) {
        const PictureRect fit = FitPicture(c.width, c.height, c.fourByThree);
        EXPECT_EQ(fit.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(fit.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(fit.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.expected.height) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace kalto
