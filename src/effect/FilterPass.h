// One pass of the eight-tap averaging filter, in place over the frame.
//
// Pixel p becomes the sum of eight sources, read as signed bytes, divided by
// seven (truncating toward zero) and kept as its low byte. The sources are
// p itself and its right neighbour (still last frame's values), its left
// neighbour and five pixels of the two rows before (already this pass's).
// Dividing eight values by seven keeps the picture from settling: values
// grow until they wrap.
#pragma once

#include <ostrel/Scene.h>
#include <stdint.h>

namespace ostrel {

// Offsets of the eight sources from p, on the linear index: two rows back
// two columns left and right, left, right, the pixel itself, one row back
// one column left and right, one row back.
// Every path reads its sources through this table, or checks at compile
// time that the way it reads them matches it.
constexpr int FilterSourceOffsets[8] = {-642, -638, -1, +1, 0, -321, -319, -320};

// The sources by name, as indexes into FilterSourceOffsets.
enum FilterSource : int {
    SourceTwoBackLeft,
    SourceTwoBackRight,
    SourceLeft,
    SourceRight,
    SourceSelf,
    SourceOneBackLeft,
    SourceOneBackRight,
    SourceOneBack,
};

// Sources lie outside the frame only for the first pixels (p < 642) and for
// the right neighbour of the last one.
constexpr int FirstPixelInRange = 642;

// Where a source index outside the frame is read instead. An index out of
// range always lands on a multiple of 200, not at a + 64000 or a - 64000.
constexpr int WrapIndex(int a) {
    if (a < 0) return FrameSize - 200 * ((-a) % FrameWidth);
    if (a >= FrameSize) return 200 * (a % FrameWidth);
    return a;
}

// The index actually read for source index `a`. WrapIndex gives FrameSize,
// one past the frame, whenever -a is a multiple of 320; that index is read
// by the same rule that maps FrameSize itself, so at index 0. No read ever
// leaves the frame.
constexpr int SourceIndex(int a) { return WrapIndex(WrapIndex(a)); }

// The filter's result for a sum of eight signed sources.
constexpr uint8_t AverageOfEight(int sum) { return static_cast<uint8_t>(sum / 7); }

// The ways a pass can be computed; every one gives the same frame.
enum class FilterPath {
    Serial,  // one pixel after the other, portable
    Sse2,    // eight 16-bit lanes, x86 with SSE2
    Avx2,    // sixteen 16-bit lanes, x86 processors that have AVX2
    WasmSimd,  // eight 16-bit lanes, WebAssembly built with 128-bit SIMD
};

// Whether this build, on this processor, can run `path`. Serial always can.
bool FilterPathSupported(FilterPath path);

// The fastest path this processor supports.
FilterPath FastestFilterPath();

// One pass through `path`; a path that is not supported runs Serial.
void FilterPassWith(FilterPath path, uint8_t* frame);

// One pass through the fastest path, chosen once, at the first pass.
void FilterPass(uint8_t* frame);

}  // namespace ostrel
