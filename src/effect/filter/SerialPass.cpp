// The out-of-range pixels at both ends of the frame, and the serial
// interior: the portable path, and the tail of the vector paths.
#include <ostrel/Scene.h>

#include "../FilterPass.h"
#include "FilterParts.h"

namespace ostrel::filter {
namespace {

int Signed(uint8_t value) { return static_cast<int8_t>(value); }

// The head, pixels 0 to 641, runs like the interior: the seven sources
// other than the left neighbour summed ahead for a stretch of pixels, then
// the chain. Their indexes go through the out-of-range rule once, at
// compile time, into a table. Some wrapped sources are recent pixels of
// the head (index 0 is read by pixels 1, 2, 318 and 322, index 200 by 319
// and 323), so the head's stretches end before any pixel that reads a
// pixel of its own stretch written before it; the sums then see exactly
// what the pixel-by-pixel order would. That gives four stretches: pixel 0,
// 1 to 318, 319 to 637, 638 to 641.
constexpr int HeadPixels = FirstPixelInRange;
constexpr int MostHeadStretches = 16;

struct HeadPlan {
    uint16_t sources[HeadPixels][7];
    int stretchEnd[MostHeadStretches];
    int stretches;
};

constexpr bool ReadsOwnStretch(const HeadPlan& plan, int begin, int p) {
    for (uint16_t source : plan.sources[p])
        if (source >= begin && source < p) return true;
    return false;
}

constexpr HeadPlan MakeHeadPlan() {
    HeadPlan plan{};
    for (int p = 0; p < HeadPixels; ++p)
        for (int k = 0; k < 7; ++k)
            plan.sources[p][k] = static_cast<uint16_t>(SourceIndex(p + SevenSourceOffsets[k]));
    int begin = 0;
    for (int p = 1; p <= HeadPixels; ++p)
        if (p == HeadPixels || ReadsOwnStretch(plan, begin, p)) {
            plan.stretchEnd[plan.stretches++] = p;
            begin = p;
        }
    return plan;
}

constexpr HeadPlan Head = MakeHeadPlan();
static_assert(Head.stretches == 4 && Head.stretchEnd[0] == 1 && Head.stretchEnd[1] == 319 &&
              Head.stretchEnd[2] == 638);

uint8_t FilterPixelWrapped(const uint8_t* frame, int p) {
    int sum = 0;
    for (int offset : FilterSourceOffsets) sum += Signed(frame[SourceIndex(p + offset)]);
    return AverageOfEight(sum);
}

}  // namespace

void FilterHead(uint8_t* frame, StretchChain chain) {
    int16_t sums[HeadPixels];
    int begin = 0;
    for (int s = 0; s < Head.stretches; ++s) {
        const int end = Head.stretchEnd[s];
        for (int p = begin; p < end; ++p) {
            int sum = 0;
#pragma GCC unroll 7
            for (int k = 0; k < 7; ++k) sum += Signed(frame[Head.sources[p][k]]);
            sums[p] = static_cast<int16_t>(sum);
        }
        const int left = Signed(frame[begin == 0 ? SourceIndex(-1) : begin - 1]);
        chain(frame, begin, end - begin, sums + begin, left);
        begin = end;
    }
}

void FilterLastPixel(uint8_t* frame) { frame[LastPixel] = FilterPixelWrapped(frame, LastPixel); }

int16_t SevenSum(const uint8_t* f) {
    int sum = 0;
#pragma GCC unroll 7
    for (int offset : SevenSourceOffsets) sum += Signed(f[offset]);
    return static_cast<int16_t>(sum);
}

// Groups of a fixed size, which compilers turn into wide loads (the
// interior path of processors without a vector unit of ours).
void SumSevenSources(const uint8_t* __restrict frame, int begin, int count,
                     int16_t* __restrict sums) {
    constexpr int Group = 16;
    const uint8_t* __restrict f = frame + begin;
    int i = 0;
    for (; i + Group <= count; i += Group)
        for (int k = 0; k < Group; ++k) sums[i + k] = SevenSum(f + i + k);
    for (; i < count; ++i) sums[i] = SevenSum(f + i);
}

void SerialChain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    for (int i = 0; i < count; ++i) {
        left = ChainStep(sums[i], left);
        frame[begin + i] = static_cast<uint8_t>(left);
    }
}

void SerialInterior(uint8_t* frame) {
    int16_t sums[LongestStretch];
    for (int begin = FirstPixelInRange; begin < LastPixel;) {
        const int count = LastPixel - begin < LongestStretch ? LastPixel - begin : LongestStretch;
        SumSevenSources(frame, begin, count, sums);
        SerialChain(frame, begin, count, sums, Signed(frame[begin - 1]));
        begin += count;
    }
}

}  // namespace ostrel::filter
