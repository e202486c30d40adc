// The lane pass with WebAssembly's 128-bit SIMD: eight 16-bit lanes per
// vector, four vectors per step, as with SSE2. Compiled in only when the
// build targets SIMD (-msimd128); the page loads that build where the
// browser accepts it.
#include "PathInteriors.h"

#if OSTREL_WASM_SIMD_PATH
#include <wasm_simd128.h>

#include "LanePass.h"

namespace ostrel::filter {
namespace {

struct WasmSimd {
    using V = v128_t;
    static constexpr int Lanes = 8;

    static V Set(int16_t value) { return wasm_i16x8_splat(value); }
    static V Add(V a, V b) { return wasm_i16x8_add(a, b); }

    // The high halves of the signed 32-bit products. There is no 16-bit
    // multiply-high (the one rounding multiply, q15mulr, rounds, which the
    // division by seven cannot use), so the products are made in full,
    // four lanes at a time, and their high halves picked out.
    static V MulHigh(V a, V b) {
        const V low = wasm_i32x4_extmul_low_i16x8(a, b);
        const V high = wasm_i32x4_extmul_high_i16x8(a, b);
        return wasm_i16x8_shuffle(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
    }
    template <int Bits>
    static V ShiftRightSigned(V a) {
        return wasm_i16x8_shr(a, Bits);
    }
    static V Xor(V a, V b) { return wasm_v128_xor(a, b); }
    static V And(V a, V b) { return wasm_v128_and(a, b); }
    static V SubBytes(V a, V b) { return wasm_i8x16_sub(a, b); }
    static V Equal(V a, V b) { return wasm_i16x8_eq(a, b); }
    static bool AllSet(V a) { return !wasm_v128_any_true(wasm_v128_not(a)); }

    // `v` moved up one lane, with the top lane of `below` in lane 0.
    static V ShiftIn(V v, V below) {
        return wasm_i16x8_shuffle(below, v, 7, 8, 9, 10, 11, 12, 13, 14);
    }

    // `v` moved down one lane, with lane 0 of `above` in the top lane.
    static V ShiftOut(V v, V above) { return wasm_i16x8_shuffle(v, above, 1, 2, 3, 4, 5, 6, 7, 8); }

    // Of the registers `both` (two blocks' worth of one step, the older
    // first), the stretches eight before those of register `index`: the
    // register before it.
    static V EightBack(const V* both, int index) { return both[index - 1]; }

    static V PackUnsigned(V a, V b) { return wasm_u8x16_narrow_i16x8(a, b); }
    static V InterleaveLow8(V a, V b) {
        return wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    }
    static V InterleaveHigh8(V a, V b) {
        return wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15,
                                  31);
    }
    static V InterleaveLow16(V a, V b) {
        return wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
    }
    static V InterleaveHigh16(V a, V b) {
        return wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
    }
    static V InterleaveLow32(V a, V b) { return wasm_i32x4_shuffle(a, b, 0, 4, 1, 5); }
    static V InterleaveHigh32(V a, V b) { return wasm_i32x4_shuffle(a, b, 2, 6, 3, 7); }
    static V InterleaveLow64(V a, V b) { return wasm_i64x2_shuffle(a, b, 0, 2); }
    static V InterleaveHigh64(V a, V b) { return wasm_i64x2_shuffle(a, b, 1, 3); }

    // Row j of the 8 x 8 tile at `tile`: eight consecutive pixels.
    static V LoadRow(const int16_t* tile, int j) { return wasm_v128_load(tile + 8 * j); }

    // The four pairs of stretches of the tile at `tile`: sixteen pixels each.
    static void LoadTile(const uint8_t* tile, V (&pairs)[4]) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) pairs[i] = wasm_v128_load(tile + 16 * i);
    }
    static void StoreTile(const V (&pairs)[4], uint8_t* tile) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) wasm_v128_store(tile + 16 * i, pairs[i]);
    }
};

}  // namespace

void WasmSimdInterior(uint8_t* frame) { LanePass<WasmSimd>::Interior(frame); }

void WasmSimdChain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
    LanePass<WasmSimd>::Chain(frame, begin, count, sums, left);
}

}  // namespace ostrel::filter

#endif
