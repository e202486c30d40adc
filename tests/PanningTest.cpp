/*
 * Fills the frame with values that tell where each pixel came from, moves it with PanFrame and
 * compares the result with the expected source pixels. A call moves the picture by one pixel in
 * each requested direction, and what leaves one edge enters at the opposite one. PanFrame changes
 * the frame in place, so tests that need the old contents copy them first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "../src/effect/Panning.h"
#include "support/EffectFixture.h"

namespace ostrel::test {
namespace {

// Fills and views of a frame for the panning tests.
class PanningTest : public EffectFixture {
protected:
    // Every pixel of row y holds y.
    void FillRowNumbers() {
        for (int p = 0; p < FrameSize; ++p) frame[p] = static_cast<uint8_t>(p / FrameWidth);
    }

    // Every row holds x mod 256 in column x.
    void FillColumnNumbers() {
        // Columns 256 to 319 repeat the values 0 to 63, so a value alone does not identify its
        // column.
        for (int p = 0; p < FrameSize; ++p) frame[p] = static_cast<uint8_t>(p % FrameWidth);
    }

    std::vector<uint8_t> Row(int y) const {
        return {frame.begin() + y * FrameWidth, frame.begin() + (y + 1) * FrameWidth};
    }

    void Pan(VerticalMove vertical, HorizontalMove horizontal) {
        PanFrame(frame.data(), vertical, horizontal);
    }
};

TEST_F(PanningTest, UpMovesRowsTowardRowZero) {
    FillRowNumbers();
    Pan(VerticalMove::Up, HorizontalMove::None);
    for (int y = 0; y < FrameHeight - 1; ++y)
        EXPECT_EQ(Row(y), std::vector<uint8_t>(FrameWidth, uint8_t(y + 1))) << y;
    // The last row has no row below it and receives the old row 0.
    EXPECT_EQ(Row(FrameHeight - 1), std::vector<uint8_t>(FrameWidth, 0));
}

TEST_F(PanningTest, DownMovesRowsTowardTheLastRow) {
    FillRowNumbers();
    Pan(VerticalMove::Down, HorizontalMove::None);
    EXPECT_EQ(Row(0), std::vector<uint8_t>(FrameWidth, 199));
    for (int y = 1; y < FrameHeight; ++y)
        EXPECT_EQ(Row(y), std::vector<uint8_t>(FrameWidth, uint8_t(y - 1))) << y;
}

// Column 0 receives column 319, whose value is 319 mod 256 = 63.
TEST_F(PanningTest, RightAndLeftRotateEveryRow) {
    // A right move gives 63, 0, 1 and so on up to column 318's value; a left move gives 1, 2 and
    // so on, with column 0's value last.
    std::vector<uint8_t> right{63}, left;
    for (int x = 0; x < FrameWidth - 1; ++x) right.push_back(static_cast<uint8_t>(x));
    for (int x = 1; x < FrameWidth; ++x) left.push_back(static_cast<uint8_t>(x));
    left.push_back(0);

    for (auto [move, expected] :
         {std::pair{HorizontalMove::Right, right}, std::pair{HorizontalMove::Left, left}}) {
        // Refilled for each direction, since the preceding pan has already rotated the rows.
        FillColumnNumbers();
        Pan(VerticalMove::None, move);
        for (int y = 0; y < FrameHeight; ++y) ASSERT_EQ(Row(y), expected) << "row " << y;
    }
}

TEST_F(PanningTest, BothMovesInOneCall) {
    // Modulo 256, neighbours differ by 7 along a row and by 193 down a column, so a missing or
    // reversed move shows.
    for (int p = 0; p < FrameSize; ++p) frame[p] = static_cast<uint8_t>(p * 7 + p / 320);
    const std::vector<uint8_t> before = frame;
    Pan(VerticalMove::Up, HorizontalMove::Right);
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x) {
            // Adding FrameWidth - 1 steps one column left without going negative: pixel 0 of row
            // 199 comes from row 0, column 319.
            const int from = (y + 1) % FrameHeight * FrameWidth + (x + FrameWidth - 1) % FrameWidth;
            ASSERT_EQ(frame[y * FrameWidth + x], before[from]) << x << "," << y;
        }
}

TEST_F(PanningTest, AFullTurnGivesBackTheFrame) {
    for (int p = 0; p < FrameSize; ++p) frame[p] = static_cast<uint8_t>(p * 13 + p / 320);
    const std::vector<uint8_t> start = frame;
    // 200 single-row moves bring each row home only if the row at the edge wraps instead of being
    // lost.
    for (int i = 0; i < FrameHeight; ++i) Pan(VerticalMove::Up, HorizontalMove::None);
    EXPECT_EQ(frame, start);
    for (int i = 0; i < FrameWidth; ++i) Pan(VerticalMove::None, HorizontalMove::Right);
    EXPECT_EQ(frame, start);
}

}  // namespace
}  // namespace ostrel::test
