// The serial interior: the portable path.
#include "ChainStep.h"
#include "FrameEnds.h"
#include "PathInteriors.h"
#include "SevenSourceSum.h"

namespace ostrel::filter {

// `left` enters as the signed value of pixel begin - 1; each result feeds the next step, so the
// order is fixed.
void SerialChain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    for (int i = 0; i < count; ++i) {
        left = ChainStep(sums[i], left);
        frame[begin + i] = static_cast<uint8_t>(left);
    }
}

void SerialInterior(uint8_t* frame) {
    int16_t sums[LongestStretch];
    for (int begin = FirstPixelInRange; begin < LastPixel;) {
        // From 642 this gives 198 stretches of 319 pixels, then one of 195.
        const int count = LastPixel - begin < LongestStretch ? LastPixel - begin : LongestStretch;
        // Sums come first because the chain overwrites previous-frame values they read.
        SumSevenSources(frame, begin, count, sums);
        SerialChain(frame, begin, count, sums, Signed(frame[begin - 1]));
        begin += count;
    }
}

}  // namespace ostrel::filter
