// The host's side of one scene: the frame, the colour table, the HostView,
// the keys held for the current frame and the repaint request.
//
// The module reaches its host through the services table that the
// HostView's window points at, so any number of SceneHosts may live in one
// process, each answering for its own scene.
#pragma once

#include <ostrel/HostServices.h>
#include <ostrel/Scene.h>

#include <cstdint>
#include <functional>

#include "FrameBitmap.h"
#include "Keys.h"

namespace kalto {

constexpr int ColourCount = FrameBitmap::ColourCount;

class SceneHost {
public:
    // `scene` must outlive it.
    explicit SceneHost(ostrel::Scene& scene);
    ~SceneHost();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    // Called, synchronously, when the scene asks the window to repaint.
    void SetRepaintHandler(std::function<void()> handler) { repaint_ = std::move(handler); }

    // SetHost and Attach: afterwards the frame holds frame 0, the start-up
    // picture.
    void Start();

    // Makes the next frame: holds `keys` for it, then Step, then PanPoll.
    void Advance(KeySet keys);

    // Puts back `frame`, as it was just after frame `number` was made, so
    // that the next Advance makes frame number + 1 from it. What the scene
    // keeps besides the frame (its generator) is the caller's to put back.
    void Restore(long number, const uint8_t* frame);

    // The number of the frame the frame buffer holds: 0 after Start.
    long FrameNumber() const { return frameNumber_; }
    const uint8_t* Frame() const { return frame_; }
    const RGBQUAD* Colours() const { return bitmap_.colours; }

    // What the host services answer.
    bool IsKeyDown(int virtualKey) const;
    void Repaint();

    // The table the scene reaches this host through: the HostView's window.
    const KaltoHostServices& Services() const { return services_; }

private:
    KaltoHostServices services_;
    ostrel::Scene& scene_;
    uint8_t frame_[ostrel::FrameSize] = {};
    FrameBitmap bitmap_;
    ostrel::HostView view_ = {};
    KeySet held_ = 0;
    long frameNumber_ = -1;
    std::function<void()> repaint_;
};

// The frame loop of a host that needs no more than frames and keys: shows
// frame 0, then for each further frame holds `keysFor(number)`, steps and
// shows, until `count` frames are shown or `show` returns false.
void RunFrames(SceneHost& host, long count, const std::function<KeySet(long)>& keysFor,
               const std::function<bool(const SceneHost&)>& show);

}  // namespace kalto
