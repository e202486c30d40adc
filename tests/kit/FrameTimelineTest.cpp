// The timeline's promise: frame n depends on n and the keys alone, in
// whatever order frames are asked for and however many timelines run at
// once; and no call makes more than its bound of frames.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "FrameTimeline.h"

namespace kalto::kit {
namespace {

std::vector<uint8_t> FrameOf(const FrameTimeline& timeline) {
    return std::vector<uint8_t>(timeline.Frame(), timeline.Frame() + ostrel::FrameSize);
}

// Frames 0 to `count` - 1 made one after the other.
std::vector<std::vector<uint8_t>> InOrder(const KeyScript& script, long count) {
    FrameTimeline timeline;
    timeline.SetScript(script);
    std::vector<std::vector<uint8_t>> frames;
    for (long number = 0; number < count; ++number) {
        EXPECT_TRUE(timeline.GoTo(number)) << "frame " << number;
        frames.push_back(FrameOf(timeline));
    }
    return frames;
}

const char* const Keys = "enter@3,up+left@5-400,enter@300-301,down+right@600-700";

TEST(FrameTimelineTest, FramesDependOnTheirNumberNotOnTheOrderAsked) {
    const KeyScript script = KeyScript::Parse(Keys, KeyScript::Endless);
    const auto expected = InOrder(script, 800);
    ASSERT_NE(expected[4], expected[3]);
    const struct {
        const char* name;
        std::vector<long> order;
    } orders[] = {
        {"backward", {799, 600, 513, 300, 257, 256, 255, 4, 3, 0}},
        {"repeated", {300, 300, 301, 300, 0, 0, 799, 799}},
        {"back and forth", {700, 10, 699, 11, 512, 511, 513}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        FrameTimeline timeline;
        timeline.SetScript(script);
        for (long number : order.order) {
            ASSERT_TRUE(timeline.GoTo(number));
            ASSERT_EQ(FrameOf(timeline), expected[number]) << "frame " << number;
        }
    }
}

// A script set after frames were made: those it changes are made again.
TEST(FrameTimelineTest, ANewScriptRemakesTheFramesItChanges) {
    const auto expected = InOrder(KeyScript::Parse(Keys, KeyScript::Endless), 650);
    FrameTimeline timeline;
    timeline.SetScript(KeyScript::Parse("enter@3", KeyScript::Endless));
    ASSERT_TRUE(timeline.GoTo(640));
    timeline.SetScript(KeyScript::Parse(Keys, KeyScript::Endless));
    EXPECT_EQ(timeline.FrameNumber(), -1) << "frame 640 is to be made again";
    for (long number : {640L, 4L, 300L}) {
        ASSERT_TRUE(timeline.GoTo(number)) << "frame " << number;
        EXPECT_EQ(FrameOf(timeline), expected[number]) << "frame " << number;
    }
}

// Timelines in one process draw each from its own generator, also on
// threads of their own.
TEST(FrameTimelineTest, TimelinesOnManyThreadsEachMakeTheirOwnFrames) {
    const KeyScript script = KeyScript::Parse("enter@1-300", KeyScript::Endless);
    const auto expected = InOrder(script, 301);
    std::vector<std::vector<uint8_t>> made(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < made.size(); ++i)
        threads.emplace_back([&, i] {
            FrameTimeline timeline;
            timeline.SetScript(script);
            for (long number = 0; number <= 300; ++number) timeline.GoTo(number);
            made[i] = FrameOf(timeline);
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& frame : made) EXPECT_EQ(frame, expected[300]);
}

// A frame far ahead, or beyond the last, is reached a bound's worth of
// frames a call (here a small bound, for the sanitizers' sake; the
// default is MaxStepsPerCall); the last frame is as far as a timeline goes.
// One timeline, whose calls go on from one another.
TEST(FrameTimelineTest, NoCallMakesMoreThanItsBound) {
    const long bound = 300;
    const struct {
        long asked;
        bool arrived;
        long reached;
    } calls[] = {
        {-5, true, 0},  // before the first frame: the first
        {FrameTimeline::LastFrame + 5, false, bound},
        {bound + 7, true, bound + 7},  // on from where the last call stopped
        {bound - 1, true, bound - 1},  // back, from a checkpoint
        {3 * bound, false, 2 * bound - 1},
    };
    FrameTimeline timeline(bound);
    for (const auto& call : calls) {
        SCOPED_TRACE("frame " + std::to_string(call.asked));
        EXPECT_EQ(timeline.GoTo(call.asked), call.arrived);
        EXPECT_EQ(timeline.FrameNumber(), call.reached);
    }
    EXPECT_EQ(FrameOf(timeline), InOrder(KeyScript(), 2 * bound).back())
        << "a frame reached part way is the frame of its number";
}

}  // namespace
}  // namespace kalto::kit
