// One Ostrel source's scene as OBS plays it: frames by the video time OBS
// reports, 70 a second from the start (at time t frame lround(t * 70)), with the media controls'
// states and the settings that hold keys. Knows nothing of OBS; the frames are the host kit's
// (hosts/kit/), so frame n is kalto-render's frame n for the same key script.
//
// Time is counted while playing only: a paused source holds its frame and
// goes on from it. A restart, a stop and a new key script start the scene
// again from frame 0, so that frame numbers always count from the start.
#pragma once

#include <cstdint>
#include <memory>

#include "FrameTimeline.h"
#include "KeyScript.h"

namespace kalto::obs {

class ScenePlayer {
public:
    enum class State { Playing, Paused, Stopped };

    // Throws std::bad_alloc when there is no memory; check Started().
    // `stepsPerCall` bounds the frames one Advance makes (see
    // kit::FrameTimeline).
    explicit ScenePlayer(long stepsPerCall = kit::FrameTimeline::MaxStepsPerCall);

    // Whether the scene could be made; a player that could not shows
    // nothing and does nothing.
    bool Started() const { return timeline_ && timeline_->Started(); }

    // Video time passing, in seconds; only a playing player steps.
    void Advance(double seconds);

    // The media controls. Play after Stop starts from frame 0.
    void Play();
    void Pause();
    void Restart();
    void Stop();
    State CurrentState() const { return state_; }

    // The script whose keys are held from the start; a new one restarts.
    void SetScript(const KeyScript& script);
    // Enter held for one frame every `seconds` seconds of scene time
    // (frames 70 * seconds, 140 * seconds, ...), 0 never; from now on.
    void SetReseed(long seconds);
    // Arrows held on every frame from now on.
    void SetPan(KeySet arrows);

    // The frame to show, its number, and a count that changes whenever the
    // picture does (a restart back to frame 0 included).
    const uint8_t* Frame() const { return timeline_->Frame(); }
    const RGBQUAD* Colours() const { return timeline_->Colours(); }
    long FrameNumber() const { return timeline_->FrameNumber(); }
    uint64_t PictureRevision() const { return revision_; }
    // Scene time of the current frame, in milliseconds.
    int64_t Milliseconds() const;

private:
    void StartOver();
    // Steps toward the frame due at the elapsed time, holding Enter on the
    // re-seed frames; at most the timeline's bound a call.
    void CatchUp();

    long stepsPerCall_;
    std::unique_ptr<kit::FrameTimeline> timeline_;
    KeyScript script_;
    State state_ = State::Playing;
    uint64_t elapsedNanoseconds_ = 0;
    long reseedFrames_ = 0;
    KeySet pan_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace kalto::obs
