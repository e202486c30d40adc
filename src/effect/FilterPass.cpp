#include "FilterPass.h"

namespace ostrel {
namespace {

int Signed(uint8_t value) { return static_cast<int8_t>(value); }

// For the few pixels whose sources may fall outside the frame.
uint8_t FilterPixelWrapped(const uint8_t* frame, int p) {
    int sum = 0;
    for (int offset : FilterSourceOffsets) sum += Signed(frame[SourceIndex(p + offset)]);
    return AverageOfEight(sum);
}

// Every source in range: no index tests.
uint8_t FilterPixelInterior(const uint8_t* f) {
    const int sum = Signed(f[-642]) + Signed(f[-638]) + Signed(f[-1]) + Signed(f[1]) +
                    Signed(f[0]) + Signed(f[-321]) + Signed(f[-319]) + Signed(f[-320]);
    return AverageOfEight(sum);
}

}  // namespace

void FilterPass(uint8_t* frame) {
    int p = 0;
    for (; p < FirstPixelInRange; ++p) frame[p] = FilterPixelWrapped(frame, p);
    for (; p < FrameSize - 1; ++p) frame[p] = FilterPixelInterior(frame + p);
    frame[p] = FilterPixelWrapped(frame, p);
}

}  // namespace ostrel
