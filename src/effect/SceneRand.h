// The module's one pseudo-random generator: a 32-bit linear congruential
// generator shared by every scene in the process. It starts at StartState
// when the module loads and is never reseeded, so the picture a host sees
// depends only on the calls it has made.
#pragma once

#include <stdint.h>

namespace ostrel {

class SceneRand {
public:
    static constexpr uint32_t StartState = 1;
    static constexpr uint32_t Multiplier = 214013;
    static constexpr uint32_t Increment = 2531011;
    static constexpr int Largest = 0x7FFF;

    // One draw: a number from 0 to 32767.
    static int Draw() {
        state = state * Multiplier + Increment;
        return static_cast<int>((state >> 16) & Largest);
    }

    // Module-wide and unguarded: scene operations never run concurrently.
    static uint32_t state;
};

}  // namespace ostrel
