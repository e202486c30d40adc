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
    static constexpr int SumWidth = 16;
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

    // The interleaves work within each 128-bit half, so one transpose turns
    // two 8 x 8 tiles at once: stretches 0-7 of the vector in the low
    // half, stretches 8-15 in the high half.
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

    // Sixteen pixels' sums of the sources that lie two rows back or in the
    // previous frame, and then of the three one row back; each source is
    // sign-extended as it is loaded.
    static V Source(const uint8_t* f, int offset) {
        return _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + offset)));
    }
    static void SumEarlySources(const uint8_t* f, int16_t* sums) {
        const V twoRowsBack = _mm256_add_epi16(Source(f, -642), Source(f, -638));
        const V lastFrame = _mm256_add_epi16(Source(f, 0), Source(f, 1));
        _mm256_store_si256(reinterpret_cast<V*>(sums), _mm256_add_epi16(twoRowsBack, lastFrame));
    }
    static void AddRowBack(const uint8_t* f, int16_t* sums) {
        const V rowBack =
            _mm256_add_epi16(_mm256_add_epi16(Source(f, -321), Source(f, -320)), Source(f, -319));
        V* at = reinterpret_cast<V*>(sums);
        _mm256_store_si256(at, _mm256_add_epi16(_mm256_load_si256(at), rowBack));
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
