// What one Step does to the frame.
#pragma once

#include <stdint.h>

namespace ostrel {

// While Enter is held (`enterDown`): one SceneRand draw picks a fill
// pattern (draw mod 3) and the frame is re-seeded with it. Otherwise one
// filter pass runs.
void StepFrame(uint8_t* frame, bool enterDown);

}  // namespace ostrel
