// The lane pass with SSE2: eight 16-bit lanes per vector, four vectors per
// step. SSE2 is the baseline of every x86 build, 32-bit Windows included.
#include "FilterParts.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "LanePass.h"

namespace ostrel::filter {
namespace {

struct Sse2 {
    using V = __m128i;
    static constexpr int Lanes = 8;
    static constexpr int SumWidth = 16;
    static constexpr int PackWidth = 16;

    static V Set(int16_t value) { return _mm_set1_epi16(value); }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static V MulHigh(V a, V b) { return _mm_mulhi_epi16(a, b); }
    template <int Bits>
    static V ShiftLeft(V a) {
        return _mm_slli_epi16(a, Bits);
    }
    template <int Bits>
    static V ShiftRightSigned(V a) {
        return _mm_srai_epi16(a, Bits);
    }
    static V Equal(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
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

    static V Pack(V a, V b) { return _mm_packs_epi16(a, b); }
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
        return _mm_load_si128(reinterpret_cast<const V*>(tile + 8 * j));
    }
    static void StoreRow(V row, int16_t* tile, int j) {
        _mm_store_si128(reinterpret_cast<V*>(tile + 8 * j), row);
    }

    // Pair i of stretches of the tile at `tile`: sixteen pixels.
    static void StoreStretchPairs(V pairs, uint8_t* tile, int i) {
        _mm_storeu_si128(reinterpret_cast<V*>(tile + 16 * i), pairs);
    }

    // Sixteen pixels' sums of the sources that lie two rows back or in the
    // previous frame. A byte b read as signed is (b ^ 0x80) - 128: the
    // flipped bytes widen with zeros, and the -128s are taken off once.
    template <int Count>
    static void AddSources(const uint8_t* f, const int (&offsets)[Count], V& low, V& high) {
        const V flip = _mm_set1_epi8(-128), zero = _mm_setzero_si128();
        V bias = _mm_set1_epi16(-Count * 128);
        low = _mm_add_epi16(low, bias);
        high = _mm_add_epi16(high, bias);
#pragma GCC unroll 4
        for (int offset : offsets) {
            const V bytes =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const V*>(f + offset)), flip);
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
        }
    }
    static void SumEarlySources(const uint8_t* f, int16_t* sums) {
        static constexpr int early[4] = {-642, -638, 0, 1};
        V low = _mm_setzero_si128(), high = low;
        AddSources(f, early, low, high);
        _mm_store_si128(reinterpret_cast<V*>(sums), low);
        _mm_store_si128(reinterpret_cast<V*>(sums + 8), high);
    }
    // Sixteen results, each -128 to 127, as bytes.
    static void StoreBytes(const int16_t* values, uint8_t* f) {
        const V low = _mm_load_si128(reinterpret_cast<const V*>(values));
        const V high = _mm_load_si128(reinterpret_cast<const V*>(values + 8));
        _mm_storeu_si128(reinterpret_cast<V*>(f), _mm_packs_epi16(low, high));
    }
};

}  // namespace

void Sse2Interior(uint8_t* frame) { LanePass<Sse2>::Interior(frame); }

void Sse2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    LanePass<Sse2>::Chain(frame, begin, count, sums, left);
}

}  // namespace ostrel::filter

#else

namespace ostrel::filter {

// Without SSE2 the path is never chosen (FilterPathSupported).
void Sse2Interior(uint8_t* frame) { SerialInterior(frame); }

void Sse2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    SerialChain(frame, begin, count, sums, left);
}

}  // namespace ostrel::filter

#endif
