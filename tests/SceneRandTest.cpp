/*
 * Checks the scene's random numbers: the exact opening sequence, then the range over a long run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../src/effect/SceneRand.h"
#include "support/EffectFixture.h"

namespace ostrel::test {
namespace {

using SceneRandTest = EffectFixture;

TEST_F(SceneRandTest, FirstDrawsAfterLoad) {
    // The Microsoft C runtime's rand gives these same numbers first from seed 1, so they pin the
    // seed as well as the formula.
    const std::vector<int> expected = {41,    18467, 6334,  26500, 19169, 15724,
                                       11478, 29358, 26962, 24464, 5705,  28145};
    std::vector<int> drawn;
    for (std::size_t i = 0; i < expected.size(); ++i) drawn.push_back(SceneRand::Draw());
    EXPECT_EQ(drawn, expected);
}

TEST_F(SceneRandTest, DrawsStayWithinFifteenBits) {
    for (int i = 0; i < 100000; ++i) {
        const int d = SceneRand::Draw();
        ASSERT_GE(d, 0) << "draw " << i;
        ASSERT_LE(d, 32767) << "draw " << i;
    }
}

}  // namespace
}  // namespace ostrel::test
