#include "SceneHost.h"

#include <cassert>

namespace kalto {
namespace {

SceneHost* current = nullptr;

}  // namespace

SceneHost::SceneHost(ostrel::Scene& scene) : scene_(scene) {
    assert(current == nullptr && "one SceneHost per process");
    current = this;
    // The window handle the scene hands back with its repaint request.
    view_.window = this;
    view_.bitmapInfo = bitmap_.Info();
}

SceneHost::~SceneHost() { current = nullptr; }

SceneHost* SceneHost::Current() { return current; }

void SceneHost::Start() {
    held_ = 0;
    scene_.SetHost(&view_);
    scene_.Attach(frame_);
    frameNumber_ = 0;
}

void SceneHost::Advance(KeySet keys) {
    held_ = keys;
    scene_.Step();
    scene_.PanPoll();
    ++frameNumber_;
}

bool SceneHost::IsKeyDown(int virtualKey) const {
    const KeySet key = KeyForVirtualKey(virtualKey);
    return key != 0 && (held_ & key) != 0;
}

void SceneHost::Repaint(void* window) {
    if (window == this && repaint_) repaint_();
}

void RunFrames(SceneHost& host, long count, const std::function<KeySet(long)>& keysFor,
               const std::function<bool(const SceneHost&)>& show) {
    if (count <= 0) return;
    host.Start();
    if (!show(host)) return;
    for (long number = 1; number < count; ++number) {
        host.Advance(keysFor(number));
        if (!show(host)) return;
    }
}

}  // namespace kalto
