// Panning through the scene: which keys it asks, in which order, and what
// the held keys make it do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/SceneFixture.h"

namespace ostrel::test {
namespace {

using platform::KeyDown;
using platform::KeyLeft;
using platform::KeyRight;
using platform::KeyUp;

class ScenePanTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = AttachedScene();
    }

    // The frame moved by whole rows and columns: pixel (x, y) receives
    // (x - dx, y - dy), with wrap-around.
    std::vector<uint8_t> Shifted(const std::vector<uint8_t>& from, int dx, int dy) const {
        std::vector<uint8_t> to(FrameSize);
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x) {
                // Adding the width first keeps the operand of % from going negative, which holds
                // for shifts up to one frame width. With dx = 1, column 0 takes the last column;
                // with dy = -1, row 0 takes row 1.
                const int sx = (x - dx + FrameWidth) % FrameWidth;
                const int sy = (y - dy + FrameHeight) % FrameHeight;
                to[y * FrameWidth + x] = from[sy * FrameWidth + sx];
            }
        return to;
    }

    ScenePtr scene;
};

struct KeysCase {
    // Only refers to the array behind its braces. That array lives as long as the case because the
    // case is initialised in place; a copy kept longer would dangle.
    std::initializer_list<int> held;
    int dx, dy;
};

TEST_F(ScenePanTest, HeldKeysAndTheirPriorities) {
    const KeysCase cases[] = {
        {{}, 0, 0},
        {{KeyUp, KeyRight}, 1, -1},
        {{KeyDown, KeyLeft}, -1, 1},
        {{KeyUp, KeyDown}, 0, -1},    // Up wins
        {{KeyRight, KeyLeft}, 1, 0},  // Right wins
        {{KeyUp, KeyDown, KeyRight, KeyLeft}, 1, -1},
    };
    for (const auto& c : cases) {
        // The frame is not reset between cases, so each one is measured from where the one before
        // left it.
        const std::vector<uint8_t> before = frame;
        Hold(c.held);
        scene->PanPoll();
        EXPECT_EQ(frame, Shifted(before, c.dx, c.dy)) << "dx " << c.dx << " dy " << c.dy;
    }
}

// A held Up settles the vertical direction, so Down is not asked, and a held Right does the same
// for Left. The lists are compared whole, so an extra query or another order fails too.
TEST_F(ScenePanTest, KeysAreAskedUpDownRightLeftSkippingTheLosers) {
    struct {
        std::initializer_list<int> held;
        std::vector<int> asked;
    } cases[] = {
        {{}, {KeyUp, KeyDown, KeyRight, KeyLeft}},
        {{KeyUp}, {KeyUp, KeyRight, KeyLeft}},
        {{KeyRight}, {KeyUp, KeyDown, KeyRight}},
        {{KeyUp, KeyRight}, {KeyUp, KeyRight}},
    };
    for (const auto& c : cases) {
        Hold(c.held);
        // Emptied after the keys are set, so that the list holds just the queries of the PanPoll
        // that follows.
        fake::Platform().keyQueries.clear();
        scene->PanPoll();
        EXPECT_EQ(fake::Platform().keyQueries, c.asked) << "case " << &c - cases;
    }
}

TEST_F(ScenePanTest, PanIgnoresItsArgumentsAndMatchesPanPoll) {
    Hold({KeyDown, KeyRight});
    const std::vector<uint8_t> start = frame;
    scene->PanPoll();
    const std::vector<uint8_t> polled = frame;
    for (auto [first, second] : {std::pair{0, 0}, std::pair{-5, 1000}, std::pair{INT32_MIN, 7}}) {
        // Put back before each Pan, since a pan moves the frame it finds and the second pair would
        // otherwise end two steps from the start.
        std::copy(start.begin(), start.end(), frame.begin());
        scene->Pan(first, second);
        EXPECT_EQ(frame, polled) << first << ", " << second;
    }
}

}  // namespace
}  // namespace ostrel::test
