/*
 * Covers a scene's life from GetClass through SetHost and Attach to its release. Attach writes the
 * palette, asks for a repaint and then fills the frame from the module-wide generator, and the
 * tests take away the host, the bitmap or the frame to see which of these steps remain. The fake
 * platform records allocations, frees and repaints, and a repaint record keeps the colours and
 * pixels as they were at that moment, which is how the order is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "../src/effect/SceneRand.h"
#include "support/SceneFixture.h"

namespace ostrel::test {
namespace {

using SceneStartupTest = SceneFixture;

// Entry i must be pure green of strength i, with the reserved byte 0.
bool IsGreenRamp(const RGBQUAD* table) {
    for (int i = 0; i < 256; ++i)
        if (table[i].rgbBlue != 0 || table[i].rgbGreen != i || table[i].rgbRed != 0 ||
            table[i].rgbReserved != 0)
            return false;
    return true;
}

TEST_F(SceneStartupTest, NewSceneHoldsItsInitialFields) {
    ScenePtr scene = MakeScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->tag, 0x0F0F0F0Fu);
    EXPECT_EQ(scene->frame, nullptr);
    EXPECT_EQ(scene->lastPixel, 0);
    EXPECT_EQ(scene->host, nullptr);
    EXPECT_EQ(scene->ready, 0);
    EXPECT_EQ(fake::Platform().allocations, 1);
}

// Measures on a live object, since offsetof is not guaranteed for a class with virtual functions.
std::ptrdiff_t OffsetIn(const Scene* scene, const void* field) {
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(scene);
}

// Hosts find the fields by position: after the table pointer, tag, frame,
// lastPixel, host and ready, each at its natural alignment.
TEST_F(SceneStartupTest, FieldsSitWhereHostsLookForThem) {
    ScenePtr scene = MakeScene();
    // With 8-byte pointers the offsets are 8, 16, 24, 32 and 40, and with 4-byte pointers 4, 8,
    // 12, 16 and 20. A narrower field is padded up to the next pointer, so adding, removing or
    // reordering fields breaks hosts.
    const std::ptrdiff_t word = sizeof(void*);
    EXPECT_EQ(OffsetIn(scene.get(), &scene->tag), word);
    EXPECT_EQ(OffsetIn(scene.get(), &scene->frame), 2 * word);
    EXPECT_EQ(OffsetIn(scene.get(), &scene->lastPixel), 3 * word);
    EXPECT_EQ(OffsetIn(scene.get(), &scene->host), 4 * word);
    EXPECT_EQ(OffsetIn(scene.get(), &scene->ready), 5 * word);
    EXPECT_EQ(offsetof(HostView, window), 0u);
    EXPECT_EQ(offsetof(HostView, bitmapInfo), sizeof(void*) == 4 ? 20u : 24u);
    // The colours start right after the 40-byte header.
    EXPECT_EQ(offsetof(BITMAPINFO, bmiColors), 40u);
    EXPECT_EQ(sizeof(RGBQUAD), 4u);
}

TEST_F(SceneStartupTest, EveryCallMakesASeparateScene) {
    ScenePtr first = MakeScene(), second = MakeScene();
    EXPECT_NE(first.get(), second.get());
    first->SetHost(&view);
    EXPECT_EQ(second->host, nullptr);
}

TEST_F(SceneStartupTest, AllocationFailureGivesNull) {
    fake::Platform().failAllocations = true;
    // Failure must come back as a null pointer; an exception would fail the test.
    EXPECT_EQ(GetClass(), nullptr);
}

TEST_F(SceneStartupTest, ReleaseFreesThroughTheModulesAllocator) {
    // Held as a raw pointer so that the delete happens before the list of freed blocks is read.
    Scene* scene = GetClass();
    delete scene;
    ASSERT_EQ(fake::Platform().freed.size(), 1u);
    EXPECT_EQ(fake::Platform().freed[0], static_cast<void*>(scene));
}

TEST_F(SceneStartupTest, AttachWritesPaletteThenRepaintsThenFills) {
    // Marks the frame, so that the repaint record tells whether the fill had already run.
    std::fill(frame.begin(), frame.end(), uint8_t{77});
    ScenePtr scene = AttachedScene();

    EXPECT_EQ(scene->frame, frame.data());
    // The index of the last pixel: 64000 pixels, counted from 0.
    EXPECT_EQ(scene->lastPixel, 63999);
    EXPECT_EQ(scene->ready, 1);
    EXPECT_TRUE(IsGreenRamp(bitmap.Table()));

    const auto& repaints = fake::Platform().repaints;
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0].window, &window);
    EXPECT_TRUE(IsGreenRamp(repaints[0].colours.data())) << "the palette comes first";
    EXPECT_EQ(repaints[0].frame, std::vector<uint8_t>(FrameSize, 77)) << "the fill comes after";

    const std::vector<uint8_t> firstEight(frame.begin(), frame.begin() + 8);
    // Each pixel is a draw modulo 256: the first draws 41, 18467 and 6334 give 41, 35 and 190.
    EXPECT_EQ(firstEight, (std::vector<uint8_t>{41, 35, 190, 132, 225, 108, 214, 174}));
}

TEST_F(SceneStartupTest, AttachWithoutHostOnlyFills) {
    // Values that no green ramp holds, so a palette write would show at entry 100.
    std::fill(std::begin(bitmap.colours), std::end(bitmap.colours), RGBQUAD{1, 2, 3, 4});
    ScenePtr scene = MakeScene();
    scene->Attach(frame.data());

    EXPECT_TRUE(fake::Platform().repaints.empty());
    EXPECT_EQ(bitmap.colours[100].rgbGreen, 2) << "colour table untouched";
    EXPECT_EQ(frame[0], 41);
    EXPECT_EQ(scene->lastPixel, 63999);
    EXPECT_EQ(scene->ready, 1);
}

TEST_F(SceneStartupTest, AttachWithoutBitmapStillRepaints) {
    // Only the palette write depends on the bitmap; the window is still told to repaint.
    view.bitmapInfo = nullptr;
    std::fill(std::begin(bitmap.colours), std::end(bitmap.colours), RGBQUAD{1, 2, 3, 4});
    ScenePtr scene = AttachedScene();

    EXPECT_EQ(fake::Platform().repaints.size(), 1u);
    EXPECT_EQ(bitmap.colours[100].rgbGreen, 2);
    EXPECT_EQ(scene->ready, 1);
}

// A null frame: the palette and the repaint still happen, the fill does
// not, and the scene does not become ready.
TEST_F(SceneStartupTest, AttachWithNullFrame) {
    ScenePtr scene = MakeScene();
    scene->SetHost(&view);
    fake::Platform().watchedFrame = nullptr;
    scene->Attach(nullptr);

    EXPECT_EQ(scene->frame, nullptr);
    // Set even without a frame, so lastPixel does not tell whether there are pixels to work on;
    // ready does.
    EXPECT_EQ(scene->lastPixel, 63999);
    EXPECT_EQ(scene->ready, 0);
    EXPECT_TRUE(IsGreenRamp(bitmap.Table()));
    EXPECT_EQ(fake::Platform().repaints.size(), 1u);
    EXPECT_EQ(SceneRand::state, SceneRand::StartState) << "no draws without a frame";
}

TEST_F(SceneStartupTest, SecondAttachRepeatsTheSequence) {
    ScenePtr scene = AttachedScene();
    // A different buffer shows that Attach moves the scene to the new frame and does not keep the
    // first one.
    std::vector<uint8_t> other(FrameSize, 0);
    scene->Attach(other.data());
    EXPECT_EQ(scene->frame, other.data());
    EXPECT_EQ(fake::Platform().repaints.size(), 2u);
    EXPECT_NE(other, frame) << "the second fill continues the generator";
}

TEST_F(SceneStartupTest, SpareDoesNothing) {
    ScenePtr scene = AttachedScene();
    const std::vector<uint8_t> before = frame;
    const uint32_t state = SceneRand::state;
    scene->Spare();
    EXPECT_EQ(frame, before);
    EXPECT_EQ(SceneRand::state, state);
    // The log is not cleared after attaching, so this also shows that Attach asks for no key.
    EXPECT_TRUE(fake::Platform().keyQueries.empty());
}

// The generator is module-wide: a second scene continues where the first
// left it, so its start-up noise differs.
TEST_F(SceneStartupTest, SecondSceneContinuesTheGenerator) {
    // One unbroken run of draws for both frames: the first half belongs to the first scene, the
    // second half to the second.
    std::vector<uint8_t> expected(2 * FrameSize);
    for (auto& value : expected) value = static_cast<uint8_t>(SceneRand::Draw() % 256);
    // Rewinds the generator after the prediction, so that the scenes draw the same numbers again.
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
