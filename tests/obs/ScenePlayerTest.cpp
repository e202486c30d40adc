// The scene as the OBS source plays it, without OBS: frames by video time at
// OBS's frame rates, re-seeds and drift as held keys, the media controls,
// and times OBS should never give, against kalto-render's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RendererFrames.h"
#include "ScenePlayer.h"

namespace kalto::obs {
namespace {

using test::RendererFrames;

// The player's picture as packed rgb24, as kalto-render --raw writes it.
std::string Rgb(const ScenePlayer& player) {
    std::string rgb;
    for (size_t i = 0; i < ostrel::FrameSize; ++i) {
        const RGBQUAD& colour = player.Colours()[player.Frame()[i]];
        rgb += {static_cast<char>(colour.rgbRed), static_cast<char>(colour.rgbGreen),
                static_cast<char>(colour.rgbBlue)};
    }
    return rgb;
}

KeyScript Script(const std::string& text) {
    KeyScript script;
    KeyScriptFault fault;
    EXPECT_TRUE(KeyScript::Read(text, KeyScript::Endless, script, fault)) << fault.reason;
    return script;
}

constexpr long Frames = 300;

class ScenePlayerRateTest : public testing::TestWithParam<int> {};

// Each tick shows the frame nearest the video time so far, lround(t * 70),
// whatever OBS's rate; frames between are made and not shown.
TEST_P(ScenePlayerRateTest, ShowsTheFrameDueAtTheVideoTime) {
    const int rate = GetParam();
    const RendererFrames expected(Frames, "enter@40-45,up+right@100-220");
    ScenePlayer player;
    player.SetScript(Script("enter@40-45,up+right@100-220"));
    ASSERT_TRUE(player.Started());
    EXPECT_TRUE(Rgb(player) == expected.Frame(0));
    for (long tick = 1; tick * 70 <= (Frames - 1) * rate; ++tick) {
        player.Advance(static_cast<float>(1.0 / rate));  // as OBS passes it
        const double due = static_cast<double>(tick) * 70 / rate;
        const long number = player.FrameNumber();
        ASSERT_GE(number, std::lround(due - 1e-6)) << "tick " << tick;
        ASSERT_LE(number, std::lround(due + 1e-6)) << "tick " << tick;
        ASSERT_TRUE(Rgb(player) == expected.Frame(number)) << "frame " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ScenePlayerRateTest, testing::Values(24, 30, 60, 70, 144),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "fps";
                         });

// Re-seeds hold Enter on frames 70 s, 140 s, ...; a drift holds its arrows on
// every frame: the frames of the script that says so.
TEST(ScenePlayerTest, ReseedsAndDriftsAsAScriptWould) {
    const RendererFrames expected(Frames, "up+left@1-299,enter@70,enter@140,enter@210,enter@280");
    ScenePlayer player;
    player.SetReseed(1);
    player.SetPan(KeyUp | KeyLeft);
    for (long number = 1; number < Frames; ++number) {
        player.Advance(1.0f / 70);
        ASSERT_EQ(player.FrameNumber(), number);
        ASSERT_TRUE(Rgb(player) == expected.Frame(number)) << "frame " << number;
    }
    // Several re-seeds in one long tick are each made.
    ScenePlayer late;
    late.SetReseed(1);
    late.SetPan(KeyUp | KeyLeft);
    late.Advance(299.2f / 70);
    EXPECT_EQ(late.FrameNumber(), 299);
    EXPECT_TRUE(Rgb(late) == expected.Frame(299));
}

TEST(ScenePlayerTest, MediaControls) {
    const RendererFrames expected(71, "");
    ScenePlayer player;
    player.Advance(0.5f);
    EXPECT_EQ(player.FrameNumber(), 35);
    EXPECT_EQ(player.Milliseconds(), 500);

    player.Pause();
    EXPECT_EQ(player.CurrentState(), ScenePlayer::State::Paused);
    player.Advance(10.0f);
    EXPECT_EQ(player.FrameNumber(), 35);
    player.Play();
    player.Advance(0.5f);
    EXPECT_EQ(player.FrameNumber(), 70);
    EXPECT_TRUE(Rgb(player) == expected.Frame(70));

    const uint64_t revision = player.PictureRevision();
    player.Restart();
    EXPECT_EQ(player.CurrentState(), ScenePlayer::State::Playing);
    EXPECT_EQ(player.FrameNumber(), 0);
    EXPECT_NE(player.PictureRevision(), revision);
    EXPECT_TRUE(Rgb(player) == expected.Frame(0));

    player.Advance(0.5f);
    player.Stop();
    EXPECT_EQ(player.CurrentState(), ScenePlayer::State::Stopped);
    player.Advance(1.0f);
    EXPECT_EQ(player.FrameNumber(), 0);
    player.Pause();  // a stopped source stays stopped
    EXPECT_EQ(player.CurrentState(), ScenePlayer::State::Stopped);
    player.Play();
    player.Advance(1.0f / 70);
    EXPECT_EQ(player.FrameNumber(), 1);
    EXPECT_TRUE(Rgb(player) == expected.Frame(1));
}

// A new script starts again from frame 0 and keeps the state.
TEST(ScenePlayerTest, NewScriptStartsAgain) {
    const RendererFrames expected(71, "left@10-30");
    ScenePlayer player;
    player.Advance(2.0f);
    player.Pause();
    player.SetScript(Script("left@10-30"));
    EXPECT_EQ(player.FrameNumber(), 0);
    EXPECT_EQ(player.CurrentState(), ScenePlayer::State::Paused);
    player.Play();
    player.Advance(1.0f);
    EXPECT_EQ(player.FrameNumber(), 70);
    EXPECT_TRUE(Rgb(player) == expected.Frame(70));
}

// Times OBS should never give: nothing moves, or a bounded step (a small
// bound here, for the sanitizers' sake).
TEST(ScenePlayerTest, TimesBeyondReason) {
    ScenePlayer player;
    for (float seconds : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f,
                          -std::numeric_limits<float>::infinity()}) {
        player.Advance(seconds);
        EXPECT_EQ(player.FrameNumber(), 0) << seconds;
    }
    constexpr long Bound = 50;
    ScenePlayer far(Bound);
    far.Advance(1e30f);
    EXPECT_EQ(far.FrameNumber(), Bound);
    far.Advance(std::numeric_limits<float>::infinity());
    EXPECT_EQ(far.FrameNumber(), 2 * Bound);
    far.SetReseed(1);
    far.Advance(1.0f);
    EXPECT_EQ(far.FrameNumber(), 3 * Bound);
}

}  // namespace
}  // namespace kalto::obs
