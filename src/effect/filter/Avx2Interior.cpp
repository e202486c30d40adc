// The lane pass with AVX2: sixteen 16-bit lanes per vector, two vectors per
// step. Only this file uses AVX2, through a target attribute on each of its
// functions, so the rest of the build keeps the baseline instruction set;
// FilterPathSupported runs it only on processors that have it.
#include "FilterParts.h"

#if OSTREL_AVX2_PATH
#include <immintrin.h>

#include "../FilterPass.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "LanePass.h"

namespace ostrel::filter {
namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr int Lanes = 16;
    static constexpr int SumWidth = 32;
    static constexpr int PackWidth = 32;

    static V Set(int16_t value) { return _mm256_set1_epi16(value); }
    static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V MulHigh(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    template <int Bits>
    static V ShiftLeft(V a) {
        return _mm256_slli_epi16(a, Bits);
    }
    template <int Bits>
    static V ShiftRightSigned(V a) {
        return _mm256_srai_epi16(a, Bits);
    }
    static V Equal(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static bool AllSet(V a) { return _mm256_movemask_epi8(a) == -1; }

    // `v` moved up one lane, with the top lane of `below` in lane 0: the
    // lanes that cross the middle come from the halves swapped in between.
    static V ShiftIn(V v, V below) {
        return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(below, v, 0x21), 14);
    }

    // `v` moved down one lane, with lane 0 of `above` in the top lane.
    static V ShiftOut(V v, V above) {
        return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, above, 0x21), v, 2);
    }

    // Of the registers `both` (two blocks' worth of one step, the older
    // first), the stretches eight before those of register `index`: half
    // of the register before and half of this one.
    static V EightBack(const V* both, int index) {
        const int last = 2 * (32 / Lanes) - 1;
        return _mm256_permute2x128_si256(both[index - 1], both[index < last ? index : last], 0x21);
    }

    // The interleaves work within each 128-bit half, so one transpose turns
    // two 8 x 8 tiles at once: stretches 0-7 of the vector in the low
    // half, stretches 8-15 in the high half.
    static V Pack(V a, V b) { return _mm256_packs_epi16(a, b); }
    static V InterleaveLow8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V InterleaveHigh8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V InterleaveLow16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V InterleaveHigh16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V InterleaveLow32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V InterleaveHigh32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V InterleaveLow64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V InterleaveHigh64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }

    // Row j of both tiles: the low tile at `tiles`, the high one 64 after.
    static V LoadRow(const int16_t* tiles, int j) {
        const auto* low = reinterpret_cast<const __m128i*>(tiles + 8 * j);
        const auto* high = reinterpret_cast<const __m128i*>(tiles + 64 + 8 * j);
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(low)),
                                       _mm_load_si128(high), 1);
    }
    static void StoreRow(V row, int16_t* tiles, int j) {
        _mm_store_si128(reinterpret_cast<__m128i*>(tiles + 8 * j), _mm256_castsi256_si128(row));
        _mm_store_si128(reinterpret_cast<__m128i*>(tiles + 64 + 8 * j),
                        _mm256_extracti128_si256(row, 1));
    }

    // Pair i of stretches of both tiles: the low tile's at `tiles`, the
    // high one's 64 after.
    static void StoreStretchPairs(V pairs, uint8_t* tiles, int i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tiles + 16 * i), _mm256_castsi256_si128(pairs));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tiles + 64 + 16 * i),
                         _mm256_extracti128_si256(pairs, 1));
    }

    // Thirty-two pixels' sums of the sources that lie two rows back or in
    // the previous frame. Interleaving the bytes of two sources pairs them
    // up, and a multiply-add with ones adds each pair as signed bytes into
    // a 16-bit sum. The interleave works within halves, so the sums come
    // out as pixels 0-7, 16-23 (first vector) and 8-15, 24-31 (second)
    // and are put back in order as they are stored.
    static V Bytes(const uint8_t* f, int offset) {
        return _mm256_loadu_si256(reinterpret_cast<const V*>(f + offset));
    }
    static void AddPair(V a, V b, V& first, V& second) {
        const V ones = _mm256_set1_epi8(1);
        first = _mm256_add_epi16(first, _mm256_maddubs_epi16(ones, _mm256_unpacklo_epi8(a, b)));
        second = _mm256_add_epi16(second, _mm256_maddubs_epi16(ones, _mm256_unpackhi_epi8(a, b)));
    }
    static void SumEarlySources(const uint8_t* f, int16_t* sums) {
        V first = _mm256_setzero_si256(), second = first;
        AddPair(Bytes(f, -642), Bytes(f, -638), first, second);
        AddPair(Bytes(f, 0), Bytes(f, 1), first, second);
        V* at = reinterpret_cast<V*>(sums);
        _mm256_store_si256(at, _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_store_si256(at + 1, _mm256_permute2x128_si256(first, second, 0x31));
    }

    // Thirty-two results, each -128 to 127, as bytes. The pack works within
    // halves, so the middle quarters are swapped back afterwards.
    static void StoreBytes(const int16_t* values, uint8_t* f) {
        const V low = _mm256_load_si256(reinterpret_cast<const V*>(values));
        const V high = _mm256_load_si256(reinterpret_cast<const V*>(values + 16));
        const V packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<V*>(f), packed);
    }
};

}  // namespace

void Avx2Interior(uint8_t* frame) { LanePass<Avx2>::Interior(frame); }

void Avx2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    LanePass<Avx2>::Chain(frame, begin, count, sums, left);
}

}  // namespace ostrel::filter

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace ostrel::filter {

// No AVX2 path in this build: never chosen (FilterPathSupported).
void Avx2Interior(uint8_t* frame) { SerialInterior(frame); }

void Avx2Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    SerialChain(frame, begin, count, sums, left);
}

}  // namespace ostrel::filter

#endif
