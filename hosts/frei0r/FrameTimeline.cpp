/*
 * Keeps one scene at a current frame and moves it by stepping forward or by restoring a checkpoint
 * first. Changing the script or the held keys steps nothing: it drops the checkpoints that no
 * longer hold, and the next GoTo makes the frames again. Construction and GoTo run the scene
 * inside a SceneTurn, which lends it this timeline's generator state.
 */
#include "FrameTimeline.h"

#include <cstring>

#include "../../src/effect/SceneRand.h"
#include "SceneTurn.h"

namespace kalto::frei0r {

FrameTimeline::FrameTimeline() : generatorState_(ostrel::SceneRand::StartState) {
    view_.window = this;
    view_.bitmapInfo = bitmap_.Info();

    SceneTurn turn(generatorState_);
    scene_ = GetClass();
    if (scene_ == nullptr) return;
    scene_->SetHost(&view_);
    scene_->Attach(frame_);
    number_ = 0;
    if (!checkpoints_.Offer(0, frame_, turn.GeneratorState())) {
        delete scene_;
        scene_ = nullptr;
    }
}

FrameTimeline::~FrameTimeline() { delete scene_; }

void FrameTimeline::SetScript(const KeyScript& script) {
    const long changed = script_.FirstDifference(script);
    script_ = script;
    if (changed == KeyScript::NoDifference) return;
    checkpoints_.ForgetFrom(changed);
    // With -1 the next GoTo must restore a checkpoint, even for the same number.
    if (number_ >= changed) number_ = -1;
}

void FrameTimeline::SetHeld(KeySet keys) {
    if (keys == held_) return;
    held_ = keys;
    if (number_ >= 0) checkpoints_.ForgetFrom(number_ + 1);
}

void FrameTimeline::GoTo(long number) {
    if (scene_ == nullptr || number == number_) return;
    SceneTurn turn(generatorState_);
    // Frame 0 is always saved, so there is a point to start from.
    const Checkpoints::Point* start = checkpoints_.AtOrBefore(number);
    // At frame 50 with a checkpoint at 40, frame 60 is stepped to from 50, but frame 30 needs a
    // restore.
    if (number_ < 0 || number_ > number || start->number > number_) {
        std::memcpy(frame_, start->frame.get(), ostrel::FrameSize);
        turn.SetGeneratorState(start->generatorState);
        number_ = start->number;
    }
    while (number_ < number) {
        ++number_;
        turn.Hold(script_.KeysAt(number_) | held_);
        scene_->Step();
        scene_->PanPoll();
        // A point that finds no memory is missed: seeks step further.
        checkpoints_.Offer(number_, frame_, turn.GeneratorState());
    }
}

}  // namespace kalto::frei0r
