#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../src/effect/SceneRand.h"
#include "support/SceneFixture.h"

namespace ostrel::test {
namespace {

using SceneRandTest = SceneFixture;

TEST_F(SceneRandTest, FirstDrawsAfterLoad) {
    const std::vector<int> expected = {41,    18467, 6334,  26500, 19169, 15724,
                                       11478, 29358, 26962, 24464, 5705,  28145};
    std::vector<int> drawn;
    for (std::size_t i = 0; i < expected.size(); ++i) drawn.push_back(SceneRand::Draw());
    EXPECT_EQ(drawn, expected);
}

TEST_F(SceneRandTest, DrawsStayWithinFifteenBits) {
    for (int i = 0; i < 100000; ++i) {
        const int d = SceneRand::Draw();
        ASSERT_GE(d, 0);
        ASSERT_LE(d, 32767);
    }
}

// The generator is module-wide: a second scene continues where the first
// left it, so its start-up noise differs.
TEST_F(SceneRandTest, SecondSceneContinuesTheSequence) {
    std::vector<uint8_t> expected(2 * FrameSize);
    for (auto& value : expected) value = static_cast<uint8_t>(SceneRand::Draw() % 256);
    SceneRand::state = SceneRand::StartState;

    ScenePtr first = AttachedScene();
    std::vector<uint8_t> secondFrame(FrameSize);
    ScenePtr second = MakeScene();
    second->Attach(secondFrame.data());

    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), expected.begin()));
    EXPECT_TRUE(std::equal(secondFrame.begin(), secondFrame.end(), expected.begin() + FrameSize));
    EXPECT_NE(frame, secondFrame);
}

}  // namespace
}  // namespace ostrel::test
