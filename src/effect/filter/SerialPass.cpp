// The out-of-range pixels at both ends of the frame, and the serial
// interior: the portable path, and the tail of the vector paths.
#include <ostrel/Scene.h>

#include "../FilterPass.h"
#include "FilterParts.h"

namespace ostrel::filter {
namespace {

int Signed(uint8_t value) { return static_cast<int8_t>(value); }

uint8_t FilterPixelWrapped(const uint8_t* frame, int p) {
    int sum = 0;
    for (int offset : FilterSourceOffsets) sum += Signed(frame[SourceIndex(p + offset)]);
    return AverageOfEight(sum);
}

}  // namespace

void FilterHead(uint8_t* frame) {
    for (int p = 0; p < FirstPixelInRange; ++p) frame[p] = FilterPixelWrapped(frame, p);
}

void FilterLastPixel(uint8_t* frame) { frame[LastPixel] = FilterPixelWrapped(frame, LastPixel); }

// A plain loop over a whole stretch: compilers turn it into wide loads.
void SumSevenSources(const uint8_t* frame, int begin, int count, int16_t* sums) {
    const uint8_t* f = frame + begin;
    for (int i = 0; i < count; ++i)
        sums[i] = static_cast<int16_t>(Signed(f[i - 642]) + Signed(f[i - 638]) + Signed(f[i + 1]) +
                                       Signed(f[i]) + Signed(f[i - 321]) + Signed(f[i - 319]) +
                                       Signed(f[i - 320]));
}

void SerialStretch(uint8_t* frame, int begin, int count) {
    int16_t sums[LongestStretch];
    SumSevenSources(frame, begin, count, sums);
    int left = Signed(frame[begin - 1]);
    for (int i = 0; i < count; ++i) {
        left = ChainStep(sums[i], left);
        frame[begin + i] = static_cast<uint8_t>(left);
    }
}

void SerialInterior(uint8_t* frame, int begin) {
    while (begin < LastPixel) {
        const int count = LastPixel - begin < LongestStretch ? LastPixel - begin : LongestStretch;
        SerialStretch(frame, begin, count);
        begin += count;
    }
}

}  // namespace ostrel::filter
