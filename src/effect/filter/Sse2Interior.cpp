// The lane pass with SSE2: eight 16-bit lanes per vector, four vectors per
// step. SSE2 is the baseline of every x86 build, 32-bit Windows included.
// The simplest path: a new one can start from this file and the list of
// what a path provides in LanePass.h.
#include "PathInteriors.h"

#if OSTREL_SSE2_PATH
#include <emmintrin.h>

#include "LanePass.h"

namespace ostrel::filter {
namespace {

struct Sse2 {
    using V = __m128i;
    static constexpr int Lanes = 8;

    static V Set(int16_t value) { return _mm_set1_epi16(value); }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V MulHigh(V a, V b) { return _mm_mulhi_epi16(a, b); }
    template <int Bits>
    static V ShiftRightSigned(V a) {
        return _mm_srai_epi16(a, Bits);
    }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V SubBytes(V a, V b) { return _mm_sub_epi8(a, b); }
    static V Equal(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static bool AllSet(V a) { return _mm_movemask_epi8(a) == 0xFFFF; }

    // `v` moved up one lane, with the top lane of `below` in lane 0.
    static V ShiftIn(V v, V below) {
        return _mm_or_si128(_mm_slli_si128(v, 2), _mm_srli_si128(below, 14));
    }

    // `v` moved down one lane, with lane 0 of `above` in the top lane.
    static V ShiftOut(V v, V above) {
        return _mm_or_si128(_mm_srli_si128(v, 2), _mm_slli_si128(above, 14));
    }

    // Of the registers `both` (two blocks' worth of one step, the older
    // first), the stretches eight before those of register `index`: the
    // register before it.
    static V EightBack(const V* both, int index) { return both[index - 1]; }

    static V PackUnsigned(V a, V b) { return _mm_packus_epi16(a, b); }
    static V InterleaveLow8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V InterleaveHigh8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V InterleaveLow16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V InterleaveHigh16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V InterleaveLow32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V InterleaveHigh32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V InterleaveLow64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V InterleaveHigh64(V a, V b) { return _mm_unpackhi_epi64(a, b); }

    // Row j of the 8 x 8 tile at `tile`: eight consecutive pixels.
    static V LoadRow(const int16_t* tile, int j) {
        return _mm_loadu_si128(reinterpret_cast<const V*>(tile + 8 * j));
    }

    // The four pairs of stretches of the tile at `tile`: sixteen pixels each.
    static void LoadTile(const uint8_t* tile, V (&pairs)[4]) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            pairs[i] = _mm_loadu_si128(reinterpret_cast<const V*>(tile + 16 * i));
    }
    static void StoreTile(const V (&pairs)[4], uint8_t* tile) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<V*>(tile + 16 * i), pairs[i]);
    }
};

}  // namespace

void Sse2Interior(uint8_t* frame) { LanePass<Sse2>::Interior(frame); }

void Sse2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    LanePass<Sse2>::Chain(frame, begin, count, sums, left);
}

}  // namespace ostrel::filter

#endif
