#include "FrameStep.h"

#include "../platform/Platform.h"
#include "FillPatterns.h"
#include "FilterPass.h"
#include "SceneRand.h"

namespace ostrel {

void StepFrame(uint8_t* frame) {
    if (platform::IsKeyDown(platform::KeyReturn)) {
        FillFrame(frame, SceneRand::Draw() % 3);
        return;
    }
    FilterPass(frame);
}

}  // namespace ostrel
