/*
 * Checks how a noise scene writes a preset's colours into the colour table of its host's bitmap.
 * The tests fill the table with a marker, apply a preset and look at which entries changed. The
 * system preset takes its colours from the fake platform's display palette, so that palette has to
 * be set before ApplyPalette runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../src/effect/PalettePresets.h"
#include "../src/module/NoiseScene.h"
#include "support/PaletteEntries.h"
#include "support/SceneFixture.h"

namespace ostrel::test {
namespace {

class ScenePaletteTest : public SceneFixture {
protected:
    // The cast is unchecked, so it relies on MakeScene handing out a NoiseScene.
    NoiseScene& Noise(ScenePtr& scene) { return static_cast<NoiseScene&>(*scene); }

    // Fills the table with a marker so untouched entries show.
    void MarkTable() { std::memset(bitmap.colours, 0xA5, sizeof bitmap.colours); }
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // argument, and hides the helper.
    bool TableIsMarked() { return test::TableIsMarked(bitmap.colours); }
};

TEST_F(ScenePaletteTest, UnknownPresetsLeaveTheTableAlone) {
    ScenePtr scene = MakeScene();
    scene->SetHost(&view);
    for (int preset : {7, 8, 1000, -1, -7}) {
        MarkTable();
        Noise(scene).ApplyPalette(preset);
        EXPECT_TRUE(TableIsMarked()) << "preset " << preset;
    }
}

TEST_F(ScenePaletteTest, ApplyPaletteNeedsAHostAndABitmap) {
    ScenePtr scene = MakeScene();
    MarkTable();
    Noise(scene).ApplyPalette(Gray);  // no host
    EXPECT_TRUE(TableIsMarked());

    view.bitmapInfo = nullptr;
    scene->SetHost(&view);
    Noise(scene).ApplyPalette(Gray);
    EXPECT_TRUE(TableIsMarked());

    view.bitmapInfo = bitmap.Info();
    // A copy by value, so the comparison below shows any header byte that ApplyPalette changed.
    const BITMAPINFOHEADER headerBefore = bitmap.header;
    Noise(scene).ApplyPalette(Gray);
    EXPECT_EQ(bitmap.colours[200], (Entry{200, 200, 200, 0}));
    EXPECT_EQ(std::memcmp(&headerBefore, &bitmap.header, sizeof headerBefore), 0);
    EXPECT_TRUE(fake::Platform().repaints.empty()) << "ApplyPalette sends no message";
}

TEST_F(ScenePaletteTest, SystemPaletteColoursGoToTheirOwnComponents) {
    std::vector<platform::PaletteEntry> display(256);
    // Each component gets its own formula so that a swap shows. Entry 1 is delivered as red 1,
    // green 254, blue 91 and must arrive as blue 91, green 254, red 1, with its flags value 1
    // replaced by 0.
    for (int i = 0; i < 256; ++i)
        display[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A), uint8_t(i & 7)};
    fake::Platform().systemPalette = display;

    ScenePtr scene = MakeScene();
    scene->SetHost(&view);
    MarkTable();
    Noise(scene).ApplyPalette(System);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(bitmap.colours[i], (Entry{i ^ 0x5A, 255 - i, i, 0})) << i;
}

// A display without a system palette delivers nothing: the entries it left
// alone are black, whatever the stack held before.
TEST_F(ScenePaletteTest, SystemPaletteNotDeliveredReadsBlack) {
    ScenePtr scene = MakeScene();
    scene->SetHost(&view);
    for (auto delivered : {std::vector<platform::PaletteEntry>{},
                           std::vector<platform::PaletteEntry>(10, {200, 100, 50, 1})}) {
        fake::Platform().systemPalette = delivered;
        MarkTable();
        Noise(scene).ApplyPalette(System);
        for (int i = 0; i < 256; ++i) {
            const Entry expected =
                i < int(delivered.size()) ? Entry{50, 100, 200, 0} : Entry{0, 0, 0, 0};
            ASSERT_EQ(bitmap.colours[i], expected) << i;
        }
    }
    // No palette at all, unlike the empty one in the first round of the loop.
    fake::Platform().systemPalette.reset();
    MarkTable();
    Noise(scene).ApplyPalette(System);
    EXPECT_EQ(bitmap.colours[128], (Entry{0, 0, 0, 0}));
}

}  // namespace
}  // namespace ostrel::test
