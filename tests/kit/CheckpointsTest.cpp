// The checkpoints on their own: their spacing and thinning, which an hour
// of frames would take too long to reach through the plugin.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Checkpoints.h"

namespace kalto::kit {
namespace {

std::vector<uint8_t> FrameMarked(long number) {
    std::vector<uint8_t> frame(ostrel::FrameSize, static_cast<uint8_t>(number / 256));
    frame[0] = static_cast<uint8_t>(number);
    return frame;
}

void Offer(Checkpoints& points, long number) {
    ASSERT_TRUE(points.Offer(number, FrameMarked(number).data(), static_cast<uint32_t>(number)));
}

TEST(CheckpointsTest, KeepsOneFrameASpacingAndFindsTheLatestAtOrBefore) {
    Checkpoints points;
    for (long number = 0; number <= 1000; ++number) Offer(points, number);
    EXPECT_EQ(points.Count(), 4u) << "frames 0, 256, 512 and 768";
    for (long wanted : {0L, 255L, 256L, 700L, 1000L}) {
        const Checkpoints::Point* point = points.AtOrBefore(wanted);
        SCOPED_TRACE("frame " + std::to_string(wanted));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->number, wanted / 256 * 256);
        EXPECT_EQ(point->generatorState, static_cast<uint32_t>(point->number));
        EXPECT_TRUE(std::equal(point->frame.get(), point->frame.get() + ostrel::FrameSize,
                               FrameMarked(point->number).begin()));
    }
    EXPECT_EQ(points.AtOrBefore(-1), nullptr);

    points.ForgetFrom(512);
    EXPECT_EQ(points.AtOrBefore(1000)->number, 256);
    // Made again with other keys: the new frame replaces the old.
    std::vector<uint8_t> other(ostrel::FrameSize, 7);
    ASSERT_TRUE(points.Offer(256, other.data(), 99));
    EXPECT_EQ(points.Count(), 2u);
    EXPECT_EQ(points.AtOrBefore(300)->generatorState, 99u);
    EXPECT_EQ(points.AtOrBefore(300)->frame[0], 7);
}

// The first hour at 70 frames a second fits at the first spacing; beyond
// it every other point goes and the spacing doubles, so memory stays
// under the cap and seeks stay evenly short.
TEST(CheckpointsTest, AnHourFitsAndLongerThinsOutEvenly) {
    Checkpoints points;
    const long hour = 70L * 3600;
    long number = 0;
    for (; number < hour; number += Checkpoints::FirstSpacing) Offer(points, number);
    EXPECT_EQ(points.Spacing(), Checkpoints::FirstSpacing);
    EXPECT_LE(points.Bytes(), 64u * 1000 * 1000);

    for (; number < 3 * hour; number += Checkpoints::FirstSpacing) Offer(points, number);
    EXPECT_EQ(points.Spacing(), 4 * Checkpoints::FirstSpacing);
    EXPECT_LE(points.Count(), Checkpoints::Capacity);
    EXPECT_LE(points.Bytes(), 64u * 1000 * 1000);
    for (long wanted = 0; wanted < 3 * hour; wanted += 1013) {
        const Checkpoints::Point* point = points.AtOrBefore(wanted);
        ASSERT_NE(point, nullptr) << wanted;
        EXPECT_EQ(point->number, wanted / points.Spacing() * points.Spacing()) << wanted;
        EXPECT_EQ(point->frame[0], static_cast<uint8_t>(point->number)) << wanted;
    }
}

}  // namespace
}  // namespace kalto::kit
