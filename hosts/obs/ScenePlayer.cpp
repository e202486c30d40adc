#include "ScenePlayer.h"

#include <algorithm>
#include <cmath>

namespace kalto::obs {
namespace {

using kit::FrameTimeline;

constexpr uint64_t FramesPerSecond = 70;
constexpr uint64_t NanosecondsPerSecond = 1000000000;
// The time of the last frame a timeline makes: more time changes nothing,
// and keeps the arithmetic below far from overflowing.
constexpr uint64_t LastNanosecond =
    (static_cast<uint64_t>(FrameTimeline::LastFrame) + 1) * NanosecondsPerSecond / FramesPerSecond;

}  // namespace

ScenePlayer::ScenePlayer(long stepsPerCall) : stepsPerCall_(std::max(1L, stepsPerCall)) {
    StartOver();
}

void ScenePlayer::StartOver() {
    auto timeline = std::make_unique<FrameTimeline>(stepsPerCall_);
    timeline->SetScript(script_);
    timeline->SetHeld(pan_);
    timeline_ = std::move(timeline);
    elapsedNanoseconds_ = 0;
    ++revision_;
}

void ScenePlayer::Advance(double seconds) {
    // Also false for NaN.
    if (state_ != State::Playing || !Started() || !(seconds > 0)) return;
    const double nanoseconds = std::min(seconds * NanosecondsPerSecond, double(LastNanosecond));
    elapsedNanoseconds_ = std::min(
        LastNanosecond, elapsedNanoseconds_ + static_cast<uint64_t>(std::llround(nanoseconds)));
    CatchUp();
}

void ScenePlayer::CatchUp() {
    const long before = timeline_->FrameNumber();
    // The frame nearest the time, as the frei0r plugin shows: OBS's own
    // frame times are whole nanoseconds cut short (at 70 a second each is
    // 14285714), which this does not leave a frame behind.
    const long due = std::min(
        {static_cast<long>((elapsedNanoseconds_ * FramesPerSecond + NanosecondsPerSecond / 2) /
                           NanosecondsPerSecond),
         FrameTimeline::LastFrame, before + stepsPerCall_});
    while (timeline_->FrameNumber() < due) {
        const long now = timeline_->FrameNumber();
        const long reseedAt =
            reseedFrames_ > 0 ? (now / reseedFrames_ + 1) * reseedFrames_ : due + 1;
        if (reseedAt > due) {
            timeline_->GoTo(due);
            break;
        }
        if (!timeline_->GoTo(reseedAt - 1)) break;
        timeline_->SetHeld(pan_ | KeyEnter);
        timeline_->GoTo(reseedAt);
        timeline_->SetHeld(pan_);
    }
    if (timeline_->FrameNumber() != before) ++revision_;
}

void ScenePlayer::Play() {
    if (state_ == State::Stopped) StartOver();
    state_ = State::Playing;
}

void ScenePlayer::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void ScenePlayer::Restart() {
    StartOver();
    state_ = State::Playing;
}

void ScenePlayer::Stop() {
    StartOver();
    state_ = State::Stopped;
}

void ScenePlayer::SetScript(const KeyScript& script) {
    script_ = script;
    StartOver();
}

void ScenePlayer::SetReseed(long seconds) {
    reseedFrames_ = std::max(0L, seconds) * long(FramesPerSecond);
}

void ScenePlayer::SetPan(KeySet arrows) {
    pan_ = arrows;
    timeline_->SetHeld(pan_);
}

int64_t ScenePlayer::Milliseconds() const {
    return static_cast<int64_t>(std::max(0L, timeline_->FrameNumber())) * 1000 /
           static_cast<int64_t>(FramesPerSecond);
}

}  // namespace kalto::obs
