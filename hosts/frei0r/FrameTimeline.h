// One scene's frames as a function of their number, whatever order they
// are asked for in. Frame 0 is the start-up picture (SetHost, then
// Attach); frame i is made from frame i - 1 by holding the keys of frame i,
// then Step, then PanPoll, as kalto-render makes it. Later frames are
// stepped to; earlier ones are stepped to from the latest checkpoint at or
// before them.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <memory>

#include "Checkpoints.h"
#include "FrameBitmap.h"
#include "KeyScript.h"

namespace kalto::frei0r {

class FrameTimeline {
public:
    // Makes the scene and frame 0 with a generator as a freshly loaded
    // module has it. Throws std::bad_alloc when there is no memory; check
    // Started() for a scene that could not be made.
    FrameTimeline();
    ~FrameTimeline();
    FrameTimeline(const FrameTimeline&) = delete;
    FrameTimeline& operator=(const FrameTimeline&) = delete;

    bool Started() const { return scene_ != nullptr; }

    // The keys of the script from now on. Frames made that the new script
    // would make differently are forgotten.
    void SetScript(const KeyScript& script);

    // Keys held on every frame made from now on, with the script's. Frames
    // made ahead of the current one with other keys are forgotten.
    void SetHeld(KeySet keys);

    // Makes frame `number` (0 or more) the current one.
    void GoTo(long number);

    // The current frame, -1 when the script has changed it and it is to be
    // made again.
    long FrameNumber() const { return number_; }
    const uint8_t* Frame() const { return frame_; }
    const RGBQUAD* Colours() const { return bitmap_.colours; }
    const Checkpoints& Saved() const { return checkpoints_; }

private:
    ostrel::Scene* scene_ = nullptr;
    uint8_t frame_[ostrel::FrameSize] = {};
    FrameBitmap bitmap_;
    ostrel::HostView view_ = {};
    uint32_t generatorState_;
    long number_ = -1;
    KeyScript script_;
    KeySet held_ = 0;
    Checkpoints checkpoints_;
};

}  // namespace kalto::frei0r
