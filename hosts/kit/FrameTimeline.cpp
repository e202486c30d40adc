/*
 * Steps one scene to a wanted frame, starting from the current frame or a saved one. GoTo sets the
 * keys of each frame in making_ before the step, and KeyDown answers the scene from there. The key
 * setters make no frames: they drop the checkpoints that no longer hold, and the next GoTo makes
 * the frames again.
 */
#include "FrameTimeline.h"

#include <algorithm>
#include <cstring>

#include "SceneTurn.h"

namespace kalto::kit {

int FrameTimeline::KeyDown(void* context, int virtualKey) {
    const KeySet key = KeyForVirtualKey(virtualKey);
    return key != 0 && (static_cast<const FrameTimeline*>(context)->making_ & key) != 0 ? 1 : 0;
}

FrameTimeline::FrameTimeline(long stepsPerCall)
    : services_{KALTO_HOST_SERVICES_VERSION, this, KeyDown, nullptr, nullptr},
      generatorState_(SceneTurn::FreshState()),
      stepsPerCall_(std::max(1L, stepsPerCall)) {
    view_.window = &services_;
    view_.bitmapInfo = bitmap_.Info();

    SceneTurn turn(generatorState_);
    scene_ = GetClass();
    if (scene_ == nullptr) return;
    scene_->SetHost(&view_);
    scene_->Attach(frame_);
    number_ = 0;
    // GoTo relies on point 0 to start from, so without it the scene is given up.
    if (!checkpoints_.Offer(0, frame_, turn.GeneratorState())) {
        delete scene_;
        scene_ = nullptr;
    }
}

FrameTimeline::~FrameTimeline() {
    SceneTurn turn(generatorState_);
    delete scene_;
}

void FrameTimeline::SetScript(const KeyScript& script) {
    const long changed = script_.FirstDifference(script);
    script_ = script;
    if (changed == KeyScript::NoDifference) return;
    checkpoints_.ForgetFrom(changed);
    // No frame is current now, so GoTo reloads a checkpoint even for the same number.
    if (number_ >= changed) number_ = -1;
}

void FrameTimeline::SetHeld(KeySet keys) {
    if (keys == held_) return;
    held_ = keys;
    if (number_ >= 0) checkpoints_.ForgetFrom(number_ + 1);
}

bool FrameTimeline::GoTo(long number) {
    number = std::clamp(number, 0L, LastFrame);
    if (scene_ == nullptr || number == number_) return scene_ != nullptr;
    SceneTurn turn(generatorState_);
    // Frame 0 is always saved, so there is a point to start from.
    const Checkpoints::Point* start = checkpoints_.AtOrBefore(number);
    // Going back needs a checkpoint; going forward uses one only if it is ahead of the current
    // frame. From frame 1000, a seek to 600 loads 512 and steps 88 times.
    if (number_ < 0 || number_ > number || start->number > number_) {
        std::memcpy(frame_, start->frame.get(), ostrel::FrameSize);
        turn.SetGeneratorState(start->generatorState);
        number_ = start->number;
    }
    // Counted from the frame just loaded, so the jump to a checkpoint costs no steps.
    const long until = std::min(number, number_ + stepsPerCall_);
    while (number_ < until) {
        ++number_;
        making_ = script_.KeysAt(number_) | held_;
        scene_->Step();
        scene_->PanPoll();
        // A point that finds no memory is missed: seeks step further.
        checkpoints_.Offer(number_, frame_, turn.GeneratorState());
    }
    making_ = 0;
    return number_ == number;
}

}  // namespace kalto::kit
