// Each path's interior of the pass (pixels 642 to 63998) and its chain, the
// StretchChain that also runs the head's stretches (FrameEnds.h).
#pragma once

#include <stdint.h>

#include "PathsInThisBuild.h"

namespace ostrel::filter {

// The chain one pixel after the other: the best a single chain of
// dependent steps can do; and the whole interior, serially.
void SerialChain(uint8_t* frame, int begin, int count, const int16_t* sums, int left);
void SerialInterior(uint8_t* frame);

// The whole interior through vector lanes (LanePass.h), and their chains.
#if OSTREL_SSE2_PATH
void Sse2Interior(uint8_t* frame);
void Sse2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left);
#endif
#if OSTREL_WASM_SIMD_PATH
void WasmSimdInterior(uint8_t* frame);
void WasmSimdChain(uint8_t* frame, int begin, int count, const int16_t* sums, int left);
#endif
#if OSTREL_AVX2_PATH
void Avx2Interior(uint8_t* frame);
void Avx2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left);
#endif

}  // namespace ostrel::filter
