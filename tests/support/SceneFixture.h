// A host's side of a scene for the module's tests: frame, colour table and
// HostView, with the fake platform reset and SceneRand back at the state a
// freshly loaded module has.
#pragma once

#include <ostrel/Scene.h>

#include <memory>

#include "EffectFixture.h"
#include "FakePlatform.h"

namespace ostrel::test {

struct SceneDeleter {
    void operator()(Scene* scene) const { delete scene; }
};
using ScenePtr = std::unique_ptr<Scene, SceneDeleter>;

class SceneFixture : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        fake::ResetPlatform();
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
    HostView view{};
};

}  // namespace ostrel::test
