// One scene's frames as a function of their number and the keys, whatever
// order they are asked for in. Frame 0 is the start-up picture (SetHost,
// then Attach); frame i is made from frame i - 1 by holding the keys of
// frame i, then Step, then PanPoll, as kalto-render makes it. Later frames
// are stepped to; earlier ones are stepped to from the latest checkpoint at
// or before them.
//
// Bounds: GoTo makes at most MaxStepsPerCall frames (about half a second
// of work); a frame farther than that from where it can start is reached
// over several calls, and GoTo says how far it got. Frame numbers run from 0 to
// LastFrame. Memory: the frame, and the checkpoints' bounded list.
//
// Threads: any number of timelines, on any threads; each one is used by
// one thread at a time. Their scene calls take turns (SceneTurn).
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <optional>

#include "Checkpoints.h"
#include "KeyScript.h"
#include "SceneHost.h"

namespace kalto::kit {

class FrameTimeline {
public:
    // Five minutes of frames at 70 a second.
    static constexpr long MaxStepsPerCall = 21000;
    // The last frame a key script can name.
    static constexpr long LastFrame = KeyScript::Endless - 1;

    // Makes the scene and frame 0 with a generator as a freshly loaded
    // module has it. Throws std::bad_alloc when there is no memory; check
    // Started() for a scene that could not be made. `stepsPerCall` is
    // GoTo's bound (1 or more).
    explicit FrameTimeline(long stepsPerCall = MaxStepsPerCall);
    ~FrameTimeline();
    FrameTimeline(const FrameTimeline&) = delete;
    FrameTimeline& operator=(const FrameTimeline&) = delete;

    bool Started() const { return host_.has_value(); }

    // The keys of the script from now on. Frames made that the new script
    // would make differently are forgotten.
    void SetScript(const KeyScript& script);

    // Keys held on every frame made from now on, with the script's. Frames
    // made ahead of the current one with other keys are forgotten.
    void SetHeld(KeySet keys);

    // Makes frame `number` (0 to LastFrame; clamped into it) the current
    // one, or, when that takes more than the bound's frames, the frame that
    // many closer to it. Returns whether `number` was reached.
    bool GoTo(long number);

    // The current frame, -1 when the script has changed it and it is to be
    // made again, or when the timeline has not started.
    long FrameNumber() const { return host_ && !remake_ ? host_->FrameNumber() : -1; }
    // The frame and its colours, of a started timeline.
    const uint8_t* Frame() const { return host_->Frame(); }
    const RGBQUAD* Colours() const { return host_->Colours(); }
    const Checkpoints& Saved() const { return checkpoints_; }

private:
    void Stop();

    ostrel::Scene* scene_ = nullptr;
    // The scene's host side and its services table: the keys of the frame
    // being made; no repaint handler (frames are drawn when asked for); a
    // black system palette.
    std::optional<SceneHost> host_;
    uint32_t generatorState_;
    long stepsPerCall_;
    bool remake_ = false;
    KeyScript script_;
    KeySet held_ = 0;
    Checkpoints checkpoints_;
};

}  // namespace kalto::kit
