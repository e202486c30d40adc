/*
 * Seeks by stepping on from the current frame or, when that will not do, from a restored
 * checkpoint, offering each new frame to the checkpoints. Changing keys steps nothing: it drops
 * the saved points it makes stale, and a script change that reaches the current frame leaves it to
 * be made again by the next GoTo. Construction, destruction and seeking each hold a SceneTurn on
 * the same generator state.
 */
#include "FrameTimeline.h"

#include <algorithm>

#include "SceneTurn.h"

namespace kalto::kit {

FrameTimeline::FrameTimeline(long stepsPerCall)
    : generatorState_(SceneTurn::FreshState()), stepsPerCall_(std::max(1L, stepsPerCall)) {
    SceneTurn turn(generatorState_);
    scene_ = GetClass();
    if (scene_ == nullptr) return;
    host_.emplace(*scene_);
    host_->Start();
    if (!checkpoints_.Offer(0, host_->Frame(), turn.GeneratorState())) Stop();
}

FrameTimeline::~FrameTimeline() {
    SceneTurn turn(generatorState_);
    Stop();
}

// Drops the scene and its host side; called inside a turn.
void FrameTimeline::Stop() {
    host_.reset();
    delete scene_;
    scene_ = nullptr;
}

void FrameTimeline::SetScript(const KeyScript& script) {
    const long changed = script_.FirstDifference(script);
    script_ = script;
    if (changed == KeyScript::NoDifference) return;
    checkpoints_.ForgetFrom(changed);
    if (FrameNumber() >= changed) remake_ = true;
}

void FrameTimeline::SetHeld(KeySet keys) {
    if (keys == held_) return;
    held_ = keys;
    if (FrameNumber() >= 0) checkpoints_.ForgetFrom(FrameNumber() + 1);
}

bool FrameTimeline::GoTo(long number) {
    number = std::clamp(number, 0L, LastFrame);
    if (!Started() || number == FrameNumber()) return Started();
    SceneTurn turn(generatorState_);
    // Frame 0 is always saved, so there is a point to start from.
    const Checkpoints::Point* start = checkpoints_.AtOrBefore(number);
    const long current = FrameNumber();
    // A checkpoint ahead of the current frame saves steps. At frame 100 with points at 0 and 500,
    // a seek to 600 restores 500, while one to 400 steps on from 100.
    if (current < 0 || current > number || start->number > current) {
        host_->Restore(start->number, start->frame.get());
        turn.SetGeneratorState(start->generatorState);
        remake_ = false;
    }
    const long until = std::min(number, host_->FrameNumber() + stepsPerCall_);
    while (host_->FrameNumber() < until) {
        const long next = host_->FrameNumber() + 1;
        host_->Advance(script_.KeysAt(next) | held_);
        // A point that finds no memory is missed: seeks step further.
        checkpoints_.Offer(next, host_->Frame(), turn.GeneratorState());
    }
    return host_->FrameNumber() == number;
}

}  // namespace kalto::kit
