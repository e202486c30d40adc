// The sum every path computes ahead of the chain: a pixel's seven sources
// other than its left neighbour.
#pragma once

#include <stdint.h>

#include "../FilterPass.h"

namespace ostrel::filter {

// A source byte as the signed value the filter adds.
inline int Signed(uint8_t value) { return static_cast<int8_t>(value); }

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

}  // namespace ostrel::filter
