// The module's one pseudo-random generator: a 32-bit linear congruential
// generator shared by every scene in the process. It starts at StartState
// when the module loads and is never reseeded, so the picture a host sees
// depends only on the calls it has made.
#pragma once

#include <stdint.h>

namespace ostrel {

// What k draws do to the state: state -> multiplier * state + increment,
// mod 2^32. One draw is such a map, and so is any number of them, which
// lets a fill compute many draws side by side.
struct SceneRandJump {
    uint32_t multiplier;
    uint32_t increment;

    constexpr uint32_t Apply(uint32_t state) const { return multiplier * state + increment; }
    // This jump, then `next`.
    constexpr SceneRandJump Then(SceneRandJump next) const {
        return {next.multiplier * multiplier, next.multiplier * increment + next.increment};
    }
};

class SceneRand {
public:
    static constexpr uint32_t StartState = 1;
    static constexpr uint32_t Multiplier = 214013;
    static constexpr uint32_t Increment = 2531011;
    static constexpr int Largest = 0x7FFF;

    // One draw: a number from 0 to 32767.
    static int Draw() {
        state = state * Multiplier + Increment;
        return Result(state);
    }

    // The number a draw gives when it leaves the generator in `drawnState`.
    static constexpr int Result(uint32_t drawnState) {
        return static_cast<int>((drawnState >> 16) & Largest);
    }

    // The effect of `draws` draws on the state, by repeated squaring.
    static constexpr SceneRandJump JumpAhead(uint32_t draws) {
        SceneRandJump result{1, 0}, power{Multiplier, Increment};
        for (; draws != 0; draws >>= 1, power = power.Then(power))
            if (draws & 1) result = result.Then(power);
        return result;
    }

    // Module-wide and unguarded: scene operations never run concurrently.
    static uint32_t state;
};

}  // namespace ostrel
