// The step that links each pixel of the pass to the one before it, and the
// shape of a function that runs it along a stretch of pixels.
#pragma once

#include <stdint.h>

namespace ostrel::filter {

// Writes pixels `begin` to `begin + count` from their seven-source sums
// (SumSevenSources) and `left`, the signed value before them.
using StretchChain = void (*)(uint8_t* frame, int begin, int count, const int16_t* sums, int left);

// The result of one pixel from its seven-source sum and its left neighbour
// (both signed), as a signed byte. For sums in -1024 to 1016 the product
// with ceil(2^16 / 7), shifted down 16, is the quotient rounded down; one
// more for a negative sum rounds it toward zero instead, as `sum / 7` does,
// in fewer dependent steps.
constexpr int SeventhMultiplier = 9363;
inline int ChainStep(int sevenSum, int left) {
    const int sum = sevenSum + left;
    return static_cast<int8_t>(((sum * SeventhMultiplier) >> 16) - (sum >> 31));
}

}  // namespace ostrel::filter
