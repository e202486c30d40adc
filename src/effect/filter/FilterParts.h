// The pieces every path of the filter pass is made of.
//
// A pass runs in three parts: the head (pixels 0 to 641, some of whose
// sources lie outside the frame), the interior (pixels 642 to 63998, whose
// eight sources are all in range), and the last pixel (whose right source is
// index 64000). The paths differ only in how they run the interior.
#pragma once

#include <stdint.h>

#include "../FilterPass.h"

// The vector paths this build has. SSE2 is the baseline of every x86
// build, 32-bit Windows included. The AVX2 path is in every x86 build and
// runs only on processors that have it (ProcessorHasAvx2): only
// Avx2Interior.cpp uses AVX2 instructions.
#if defined(__SSE2__)
#define OSTREL_SSE2_PATH 1
#else
#define OSTREL_SSE2_PATH 0
#endif
#if defined(__x86_64__) || defined(__i386__)
#define OSTREL_AVX2_PATH 1
#else
#define OSTREL_AVX2_PATH 0
#endif
// WebAssembly's 128-bit SIMD, in the page's SIMD build (-msimd128).
#if defined(__wasm_simd128__)
#define OSTREL_WASM_SIMD_PATH 1
#else
#define OSTREL_WASM_SIMD_PATH 0
#endif

namespace ostrel::filter {

constexpr int LastPixel = 63999;

// Writes pixels `begin` to `begin + count` from their seven-source sums
// (SumSevenSources below) and `left`, the signed value before them.
using StretchChain = void (*)(uint8_t* frame, int begin, int count, const int16_t* sums, int left);

// The head through `chain`, its sources by the out-of-range rule; and the
// last pixel by that rule, alone.
void FilterHead(uint8_t* frame, StretchChain chain);
void FilterLastPixel(uint8_t* frame);

// Apart from the left neighbour, every source of pixel p lies at least 319
// positions back, and so already holds this pass's value, or is the
// previous frame's value at p or p + 1, which no earlier pixel overwrites.
// The other seven sources of up to this many consecutive pixels can
// therefore be summed before any of those pixels is written.
constexpr int LongestStretch = 319;

// The sources other than the left neighbour.
constexpr int SevenSourceOffsets[7] = {
    FilterSourceOffsets[SourceTwoBackLeft], FilterSourceOffsets[SourceTwoBackRight],
    FilterSourceOffsets[SourceRight],       FilterSourceOffsets[SourceSelf],
    FilterSourceOffsets[SourceOneBackLeft], FilterSourceOffsets[SourceOneBackRight],
    FilterSourceOffsets[SourceOneBack]};

// The signed sum of the seven sources other than the left neighbour, for
// `count` pixels from `begin` (all interior pixels).
void SumSevenSources(const uint8_t* frame, int begin, int count, int16_t* sums);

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

// The chain one pixel after the other: the best a single chain of
// dependent steps can do (a StretchChain).
void SerialChain(uint8_t* frame, int begin, int count, const int16_t* sums, int left);

// The whole interior, serially.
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

// Whether the processor and the system let the AVX2 path run.
bool ProcessorHasAvx2();
#endif

}  // namespace ostrel::filter
