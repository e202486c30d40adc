// The lane pass with AVX2: sixteen 16-bit lanes per vector, two vectors per
// step. Only this file uses AVX2, so the rest of the build keeps the
// baseline instruction set; FilterPathSupported runs it only on processors
// that have it. g++ and clang give AVX2 to this file's functions through a
// target attribute. When clang works as the Windows system compiler does,
// its AVX2 intrinsics exist only when the whole file is compiled for AVX2,
// so that build compiles this file, and no other, with -mavx2.
#include "PathInteriors.h"

#if OSTREL_AVX2_PATH
#if defined(_MSC_VER) && !defined(__AVX2__)
#error "compile Avx2Interior.cpp with -mavx2"
#endif
#include <immintrin.h>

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

    static V Set(int16_t value) { return _mm256_set1_epi16(value); }
    static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static V MulHigh(V a, V b) { return _mm256_mulhi_epi16(a, b); }
    template <int Bits>
    static V ShiftRightSigned(V a) {
        return _mm256_srai_epi16(a, Bits);
    }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V SubBytes(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V Equal(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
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
    // first, four registers), the stretches eight before those of register
    // `index`: the upper half of the register before and the lower half of
    // this one. LanePass asks for index 1 to 4, and of index 4 (past the
    // last register) uses only lane 0, which comes from the upper half of
    // register 3; the clamp keeps the read of the unused half inside
    // `both`, and that half, register 3's own, is never looked at.
    static V EightBack(const V* both, int index) {
        const int last = 2 * (32 / Lanes) - 1;
        return _mm256_permute2x128_si256(both[index - 1], both[index < last ? index : last], 0x21);
    }

    // The interleaves work within each 128-bit half, so one transpose turns
    // two 8 x 8 tiles at once: stretches 0-7 of the vector in the low
    // half, stretches 8-15 in the high half.
    static V PackUnsigned(V a, V b) { return _mm256_packus_epi16(a, b); }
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
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(low)),
                                       _mm_loadu_si128(high), 1);
    }

    // The four pairs of stretches of both tiles: the low tile's 64 bytes at
    // `tiles`, the high one's after them, so pair i is bytes 16i of the
    // first and 64 + 16i. Moved as whole 32 bytes and sorted by 128-bit
    // permutes, which take fewer operations than half loads and stores
    // that each insert or extract a half.
    static void LoadTile(const uint8_t* tiles, V (&pairs)[4]) {
        const auto* in = reinterpret_cast<const V*>(tiles);
        const V low01 = _mm256_loadu_si256(in), low23 = _mm256_loadu_si256(in + 1);
        const V high01 = _mm256_loadu_si256(in + 2), high23 = _mm256_loadu_si256(in + 3);
        pairs[0] = _mm256_permute2x128_si256(low01, high01, 0x20);
        pairs[1] = _mm256_permute2x128_si256(low01, high01, 0x31);
        pairs[2] = _mm256_permute2x128_si256(low23, high23, 0x20);
        pairs[3] = _mm256_permute2x128_si256(low23, high23, 0x31);
    }
    static void StoreTile(const V (&pairs)[4], uint8_t* tiles) {
        auto* out = reinterpret_cast<V*>(tiles);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(pairs[0], pairs[1], 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(pairs[2], pairs[3], 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(pairs[0], pairs[1], 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(pairs[2], pairs[3], 0x31));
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

#endif
