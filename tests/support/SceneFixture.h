// A host's side of a scene for the unit tests: frame, colour table and
// HostView, with the fake platform reset and SceneRand back at the state a
// freshly loaded module has.
#pragma once

#include <gtest/gtest.h>
#include <ostrel/Scene.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "../../src/effect/SceneRand.h"
#include "FakePlatform.h"

namespace ostrel::test {

struct SceneDeleter {
    void operator()(Scene* scene) const { delete scene; }
};
using ScenePtr = std::unique_ptr<Scene, SceneDeleter>;

// BITMAPINFO with room for the whole colour table.
struct HostBitmap {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};

    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
    RGBQUAD* Table() { return Info()->bmiColors; }
};

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake::ResetPlatform();
        SceneRand::state = SceneRand::StartState;
        view.window = &window;
        view.bitmapInfo = bitmap.Info();
        fake::Platform().watchedFrame = frame.data();
        fake::Platform().watchedColours = bitmap.Table();
    }

    ScenePtr MakeScene() { return ScenePtr(GetClass()); }

    // A scene that has been handed the host view and the frame.
    ScenePtr AttachedScene() {
        ScenePtr scene = MakeScene();
        scene->SetHost(&view);
        scene->Attach(frame.data());
        return scene;
    }

    void Hold(std::initializer_list<int> keys) { fake::Platform().heldKeys = keys; }

    int window = 0;  // its address stands for the host window
    HostBitmap bitmap;
    HostView view{};
    std::vector<uint8_t> frame = std::vector<uint8_t>(FrameSize, 0);
};

}  // namespace ostrel::test
