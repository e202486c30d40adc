/*
 * Hands the scene a table of plain functions whose context is the SceneHost itself, so a call from
 * the scene finds its own host. Start attaches the frame buffer, and each later Advance steps the
 * scene on it.
 */
#include "SceneHost.h"

#include <cstring>

namespace kalto {
namespace {

int KeyDownService(void* context, int virtualKey) {
    return static_cast<const SceneHost*>(context)->IsKeyDown(virtualKey) ? 1 : 0;
}

void RepaintService(void* context) { static_cast<SceneHost*>(context)->Repaint(); }

// These hosts show true colour, and a true-colour display has no system
// palette: every entry is black, as Windows reports on such a display.
void SystemPaletteService(void*, KaltoPaletteEntry entries[256]) {
    for (int i = 0; i < 256; ++i) entries[i] = {0, 0, 0, 0};
}

}  // namespace

SceneHost::SceneHost(ostrel::Scene& scene)
    : services_{KALTO_HOST_SERVICES_VERSION, this, KeyDownService, RepaintService,
                SystemPaletteService},
      scene_(scene) {
    view_.window = &services_;
    view_.bitmapInfo = bitmap_.Info();
}

SceneHost::~SceneHost() = default;

void SceneHost::Start() {
    held_ = 0;
    scene_.SetHost(&view_);
    scene_.Attach(frame_);
    frameNumber_ = 0;
}

// Keys are set before Step, so that IsKeyDown answers for this frame throughout Step and PanPoll.
void SceneHost::Advance(KeySet keys) {
    held_ = keys;
    scene_.Step();
    scene_.PanPoll();
    ++frameNumber_;
}

// Copied into frame_, not pointed to, because that is the buffer Start attached the scene to.
void SceneHost::Restore(long number, const uint8_t* frame) {
    std::memcpy(frame_, frame, ostrel::FrameSize);
    frameNumber_ = number;
}

bool SceneHost::IsKeyDown(int virtualKey) const {
    const KeySet key = KeyForVirtualKey(virtualKey);
    return key != 0 && (held_ & key) != 0;
}

void SceneHost::Repaint() {
    if (repaint_) repaint_();
}

// With count 3 it shows frames 0, 1 and 2 and asks keysFor for 1 and 2; a count of 0 does not even
// start the scene.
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
