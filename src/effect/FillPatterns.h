// The three patterns that seed a frame, each from one SceneRand draw per
// pixel, taken in row order.
#pragma once

#include <stdint.h>

namespace ostrel {

enum FillPatternNumber : int {
    PatternNoise = 0,   // d mod 256
    PatternBlocks = 1,  // 8-pixel stripes and 4-row bands of small noise
    PatternRows = 2,    // the row number plus d mod 16
};

// Writes every pixel of `frame` with pattern `number`; any number other than
// PatternBlocks and PatternRows selects PatternNoise. Takes exactly
// FrameSize draws.
void FillFrame(uint8_t* frame, int number);

}  // namespace ostrel
