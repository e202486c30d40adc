// A frame and a colour table for tests of the effect alone, with SceneRand
// at the state a freshly loaded module has. No platform: the effect calls
// none, and the effect tests link without one.
#pragma once

#include <gtest/gtest.h>
#include <ostrel/Scene.h>

#include <cstdint>
#include <vector>

#include "../../src/effect/SceneRand.h"

namespace ostrel::test {

// BITMAPINFO with room for the whole colour table.
struct HostBitmap {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};

    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
    RGBQUAD* Table() { return Info()->bmiColors; }
};

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override { SceneRand::state = SceneRand::StartState; }

    HostBitmap bitmap;
    std::vector<uint8_t> frame = std::vector<uint8_t>(FrameSize, 0);
};

}  // namespace ostrel::test
