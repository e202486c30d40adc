// The out-of-range pixels at both ends of the frame.
#include "FrameEnds.h"

#include <ostrel/Scene.h>

#include "../FilterPass.h"
#include "SevenSourceSum.h"

namespace ostrel::filter {
namespace {

// The head, pixels 0 to 641, runs like the interior: the seven sources
// other than the left neighbour summed ahead for a stretch of pixels, then
// the chain. Some wrapped sources are recent pixels of the head (index 0
// is read by pixels 1, 2, 318 and 322, index 200 by 319 and 323), so the
// head's stretches end before any pixel that reads a pixel of its own
// stretch written before it; the sums then see exactly what the
// pixel-by-pixel order would. That gives four stretches: pixel 0, 1 to
// 318, 319 to 637, 638 to 641.
//
// The sums are those of the interior (SumSevenSources) over a copy of the
// sources that puts the out-of-range ones where they would be: position
// HeadPixels + a holds source index a, from -642 to 642. The negative ones
// go through the out-of-range rule once, at compile time, into a table;
// their first row is read from the frame once a pass (the others repeat
// it), and again before each stretch those that land in the head, which
// the pass rewrites.
constexpr int HeadPixels = FirstPixelInRange;
constexpr int MostHeadStretches = 16;
constexpr int MostLiveWrapped = 16;

struct HeadPlan {
    uint16_t wrapped[HeadPixels];    // for position i, index SourceIndex(i - HeadPixels)
    uint16_t live[MostLiveWrapped];  // positions whose index lies in the head
    int lives;
    int stretchEnd[MostHeadStretches];
    int stretches;
};

constexpr bool ReadsOwnStretch(int begin, int p) {
    for (int offset : SevenSourceOffsets) {
        const int source = SourceIndex(p + offset);
        if (source >= begin && source < p) return true;
    }
    return false;
}

constexpr HeadPlan MakeHeadPlan() {
    HeadPlan plan{};
    for (int i = 0; i < HeadPixels; ++i) {
        plan.wrapped[i] = static_cast<uint16_t>(SourceIndex(i - HeadPixels));
        if (plan.wrapped[i] < HeadPixels) plan.live[plan.lives++] = static_cast<uint16_t>(i);
    }
    int begin = 0;
    for (int p = 1; p <= HeadPixels; ++p)
        if (p == HeadPixels || ReadsOwnStretch(begin, p)) {
            plan.stretchEnd[plan.stretches++] = p;
            begin = p;
        }
    return plan;
}

constexpr HeadPlan Head = MakeHeadPlan();

// The wrapped sources repeat every row: an index out of range depends only
// on its distance back mod FrameWidth. So only the first row of them is
// read from the frame, and each later row copies the one before.
constexpr bool WrappedRepeatEveryRow() {
    for (int i = FrameWidth; i < HeadPixels; ++i)
        if (Head.wrapped[i] != Head.wrapped[i - FrameWidth]) return false;
    return true;
}
static_assert(WrappedRepeatEveryRow());
static_assert(Head.stretches == 4 && Head.stretchEnd[0] == 1 && Head.stretchEnd[1] == 319 &&
              Head.stretchEnd[2] == 638);
static_assert(-SevenSourceOffsets[0] == HeadPixels && SevenSourceOffsets[2] == 1,
              "the copy of the sources reaches from -642 to 642");

uint8_t FilterPixelWrapped(const uint8_t* frame, int p) {
    int sum = 0;
    for (int offset : FilterSourceOffsets) sum += Signed(frame[SourceIndex(p + offset)]);
    return AverageOfEight(sum);
}

}  // namespace

void FilterHead(uint8_t* frame, StretchChain chain) {
    uint8_t sources[2 * HeadPixels + 1];
    for (int i = 0; i < FrameWidth; ++i) sources[i] = frame[Head.wrapped[i]];
    for (int row = FrameWidth; row < HeadPixels; row += FrameWidth)
        __builtin_memcpy(sources + row, sources + row - FrameWidth,
                         HeadPixels - row < FrameWidth ? HeadPixels - row : FrameWidth);
    int16_t sums[HeadPixels];
    int begin = 0;
    for (int s = 0; s < Head.stretches; ++s) {
        const int end = Head.stretchEnd[s];
        for (int k = 0; k < Head.lives; ++k)
            sources[Head.live[k]] = frame[Head.wrapped[Head.live[k]]];
        __builtin_memcpy(sources + HeadPixels, frame, HeadPixels + 1);
        SumSevenSources(sources + HeadPixels, begin, end - begin, sums + begin);
        const int left = Signed(frame[begin == 0 ? SourceIndex(-1) : begin - 1]);
        chain(frame, begin, end - begin, sums + begin, left);
        begin = end;
    }
}

void FilterLastPixel(uint8_t* frame) { frame[LastPixel] = FilterPixelWrapped(frame, LastPixel); }

}  // namespace ostrel::filter
