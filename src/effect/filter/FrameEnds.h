// The pixels at both ends of the frame, some of whose sources lie outside
// it, which every path runs the same way.
//
// A pass runs in three parts: the head (pixels 0 to 641, some of whose
// sources lie outside the frame), the interior (pixels 642 to 63998, whose
// eight sources are all in range), and the last pixel (whose right source is
// index 64000). The paths differ only in how they run the interior.
#pragma once

#include <stdint.h>

#include "ChainStep.h"

namespace ostrel::filter {

constexpr int LastPixel = 63999;

// The head through `chain`, its sources by the out-of-range rule; and the
// last pixel by that rule, alone.
void FilterHead(uint8_t* frame, StretchChain chain);
void FilterLastPixel(uint8_t* frame);

}  // namespace ostrel::filter
