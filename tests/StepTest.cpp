/*
 * Checks what one Step does to the frame: a filter pass, or a refill with a randomly chosen
 * pattern while Enter is held. Expected frames come from separate reference versions of the filter
 * and the fills. These share the generator with the scene, so a test that predicts a refill has to
 * put the state back or replay the draws.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../src/effect/FillPatterns.h"
#include "../src/effect/SceneRand.h"
#include "support/AllocationCounter.h"
#include "support/ReferenceFill.h"
#include "support/ReferenceFilter.h"
#include "support/SceneFixture.h"

namespace ostrel::test {
namespace {

using StepTest = SceneFixture;

TEST_F(StepTest, WithoutEnterRunsOneFilterPass) {
    ScenePtr scene = AttachedScene();
    std::vector<uint8_t> expected = frame;
    const uint32_t state = SceneRand::state;
    for (int step = 0; step < 3; ++step) {
        scene->Step();
        ReferenceFilterPass(expected.data());
    }
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(SceneRand::state, state) << "the filter draws nothing";
    EXPECT_EQ(fake::Platform().keyQueries,
              (std::vector<int>{platform::KeyReturn, platform::KeyReturn, platform::KeyReturn}));
}

// After start-up (64000 draws) the first refill draws 20467 for its choice:
// pattern 1.
TEST_F(StepTest, FirstEnterAfterAttachSeedsBlocks) {
    ScenePtr scene = AttachedScene();
    Hold({platform::KeyReturn});
    scene->Step();

    std::vector<uint8_t> expected(FrameSize);
    // Replays the scene's draws from the start: one per pixel for the start-up noise, then the
    // choice, 20467 % 3 = 1.
    SceneRand::state = SceneRand::StartState;
    for (int i = 0; i < FrameSize; ++i) SceneRand::Draw();
    EXPECT_EQ(SceneRand::Draw(), 20467);
    ReferenceFillFrame(expected.data(), PatternBlocks);
    EXPECT_EQ(frame, expected);
}

TEST_F(StepTest, WhileEnterIsHeldEveryStepRefillsWith64001Draws) {
    ScenePtr scene = AttachedScene();
    Hold({platform::KeyReturn});
    for (int step = 0; step < 5; ++step) {
        const uint32_t before = SceneRand::state;
        const int choice = SceneRand::Draw() % 3;
        std::vector<uint8_t> expected(FrameSize);
        ReferenceFillFrame(expected.data(), choice);
        const uint32_t after = SceneRand::state;
        // The prediction used up the draws that Step is about to make, so the state goes back
        // first.
        SceneRand::state = before;

        scene->Step();
        EXPECT_EQ(SceneRand::state, after) << "step " << step;
        EXPECT_EQ(frame, expected) << "step " << step << ", pattern " << choice;
    }
}

TEST_F(StepTest, WithoutFrameDoesNothing) {
    ScenePtr scene = MakeScene();
    // Keys are held so that only the absent frame can stop the refill and the pan.
    Hold({platform::KeyReturn, platform::KeyUp, platform::KeyRight});
    scene->Step();
    scene->PanPoll();
    scene->Pan(1, 2);
    EXPECT_EQ(SceneRand::state, SceneRand::StartState);
}

TEST_F(StepTest, StepAndPanAllocateNothing) {
    ScenePtr scene = AttachedScene();
    // Room for every query: two key sets, ten steps each, and five queries a step (Enter and four
    // directions) make 100. Growth of the log would otherwise count as an allocation.
    fake::Platform().keyQueries.reserve(100);  // the fake's own log
    const int platformBefore = fake::Platform().allocations;
    for (const auto& keys : {std::set<int>{}, std::set<int>{platform::KeyReturn, platform::KeyDown,
                                                            platform::KeyLeft}}) {
        // Assigned before the count is read, because copying a set may allocate.
        fake::Platform().heldKeys = keys;
        const long before = AllocationCount();
        for (int step = 0; step < 10; ++step) {
            scene->Step();
            scene->PanPoll();
        }
        EXPECT_EQ(AllocationCount() - before, 0) << keys.size() << " keys held";
    }
    EXPECT_EQ(fake::Platform().allocations, platformBefore);
}

}  // namespace
}  // namespace ostrel::test
