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

class PanningTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = AttachedScene();
    }

    // Every pixel of row y holds y.
    void FillRowNumbers() {
        for (int p = 0; p < FrameSize; ++p) frame[p] = static_cast<uint8_t>(p / FrameWidth);
    }

    // Every row holds x mod 256 in column x.
    void FillColumnNumbers() {
        for (int p = 0; p < FrameSize; ++p) frame[p] = static_cast<uint8_t>(p % FrameWidth);
    }

    std::vector<uint8_t> Row(int y) const {
        return {frame.begin() + y * FrameWidth, frame.begin() + (y + 1) * FrameWidth};
    }

    // The frame moved by whole rows and columns: pixel (x, y) receives
    // (x - dx, y - dy), with wrap-around.
    std::vector<uint8_t> Shifted(const std::vector<uint8_t>& from, int dx, int dy) const {
        std::vector<uint8_t> to(FrameSize);
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x) {
                const int sx = (x - dx + FrameWidth) % FrameWidth;
                const int sy = (y - dy + FrameHeight) % FrameHeight;
                to[y * FrameWidth + x] = from[sy * FrameWidth + sx];
            }
        return to;
    }

    ScenePtr scene;
};

TEST_F(PanningTest, UpMovesRowsTowardRowZero) {
    FillRowNumbers();
    Hold({KeyUp});
    scene->PanPoll();
    for (int y = 0; y < FrameHeight - 1; ++y)
        EXPECT_EQ(Row(y), std::vector<uint8_t>(FrameWidth, uint8_t(y + 1))) << y;
    EXPECT_EQ(Row(FrameHeight - 1), std::vector<uint8_t>(FrameWidth, 0));
}

TEST_F(PanningTest, DownMovesRowsTowardTheLastRow) {
    FillRowNumbers();
    Hold({KeyDown});
    scene->PanPoll();
    EXPECT_EQ(Row(0), std::vector<uint8_t>(FrameWidth, 199));
    for (int y = 1; y < FrameHeight; ++y)
        EXPECT_EQ(Row(y), std::vector<uint8_t>(FrameWidth, uint8_t(y - 1))) << y;
}

TEST_F(PanningTest, RightAndLeftRotateEveryRow) {
    std::vector<uint8_t> right(FrameWidth), left(FrameWidth);
    for (int x = 0; x < FrameWidth; ++x) {
        right[x] = static_cast<uint8_t>((x + FrameWidth - 1) % FrameWidth);
        left[x] = static_cast<uint8_t>((x + 1) % FrameWidth);
    }
    EXPECT_EQ(right[0], 63);
    EXPECT_EQ(left[FrameWidth - 1], 0);

    for (auto [key, expected] : {std::pair{KeyRight, right}, std::pair{KeyLeft, left}}) {
        FillColumnNumbers();
        Hold({key});
        scene->PanPoll();
        for (int y = 0; y < FrameHeight; ++y) ASSERT_EQ(Row(y), expected) << "key " << key;
    }
}

struct KeysCase {
    std::initializer_list<int> held;
    int dx, dy;
};

TEST_F(PanningTest, HeldKeysAndTheirPriorities) {
    const KeysCase cases[] = {
        {{}, 0, 0},
        {{KeyUp, KeyRight}, 1, -1},
        {{KeyDown, KeyLeft}, -1, 1},
        {{KeyUp, KeyDown}, 0, -1},    // Up wins
        {{KeyRight, KeyLeft}, 1, 0},  // Right wins
        {{KeyUp, KeyDown, KeyRight, KeyLeft}, 1, -1},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> before = frame;
        Hold(c.held);
        scene->PanPoll();
        EXPECT_EQ(frame, Shifted(before, c.dx, c.dy)) << "dx " << c.dx << " dy " << c.dy;
    }
}

TEST_F(PanningTest, KeysAreAskedUpDownRightLeftSkippingTheLosers) {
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
        fake::Platform().keyQueries.clear();
        scene->PanPoll();
        EXPECT_EQ(fake::Platform().keyQueries, c.asked);
    }
}

TEST_F(PanningTest, AFullTurnGivesBackTheFrame) {
    const std::vector<uint8_t> start = frame;
    Hold({KeyUp});
    for (int i = 0; i < FrameHeight; ++i) scene->PanPoll();
    EXPECT_EQ(frame, start);
    Hold({KeyRight});
    for (int i = 0; i < FrameWidth; ++i) scene->PanPoll();
    EXPECT_EQ(frame, start);
}

TEST_F(PanningTest, PanIgnoresItsArgumentsAndMatchesPanPoll) {
    Hold({KeyDown, KeyRight});
    const std::vector<uint8_t> start = frame;
    scene->PanPoll();
    const std::vector<uint8_t> polled = frame;
    for (auto [first, second] : {std::pair{0, 0}, std::pair{-5, 1000}, std::pair{INT32_MIN, 7}}) {
        std::copy(start.begin(), start.end(), frame.begin());
        scene->Pan(first, second);
        EXPECT_EQ(frame, polled) << first << ", " << second;
    }
}

}  // namespace
}  // namespace ostrel::test
