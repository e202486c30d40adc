/*
 * Either re-seeds the frame or filters it; a fresh pattern stays unfiltered until a later step.
 */
#include "FrameStep.h"

#include "FillPatterns.h"
#include "FilterPass.h"
#include "SceneRand.h"

namespace ostrel {

void StepFrame(uint8_t* frame, bool enterDown) {
    if (enterDown) {
        FillFrame(frame, SceneRand::Draw() % 3);
        return;
    }
    FilterPass(frame);
}

}  // namespace ostrel
