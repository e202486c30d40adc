// The interior of the filter pass, many stretches of pixels at once.
//
// Why it can be done at all. Written pixel by pixel the pass is one chain
// of 64000 dependent steps: pixel p needs pixel p - 1 of this pass. Every
// other source of p is either at least 319 positions back or the previous
// frame's value at p or p + 1, so for a block of up to 319 pixels those
// seven sources can all be summed before the block is written; only the
// left neighbour, p - 1, links one pixel to the next (SevenSourceSum.h).
//
// Why the chain can be cut. Each step divides by seven, so two different
// left neighbours mostly lead to the same pixel after a few steps: the
// chain forgets where it came from. The interior (pixels 642 to 63998) is
// cut into blocks of BlockPixels, from pixel 642 on; the 125 pixels left
// at the end, and the head's stretches (FilterHead), go through Chain,
// which pads a short block. Block pixels `begin` to `begin + 255` are cut
// into Stretches stretches of StretchLength: stretch s is pixels
// begin + 8s to begin + 8s + 7, one stretch per vector lane. In the first
// round every stretch starts from a guess of the value before its second
// pixel (FirstRound says why not before its first; GuessFromEarlySums
// what the guess is), the first stretch too, so that round needs no value
// of the block before; all of them are computed side by side.
//
// Why the result is exact. Then, round after round, every stretch is
// recomputed from the last value the stretch before it now holds (the
// first from the block's true neighbour). A stretch whose incoming value
// was already right comes out the same; one whose guess was wrong but
// whose chain forgot it within its eight pixels comes out the same too,
// and only then does its last value stay as it was. When a round leaves
// every stretch's last value unchanged, every stretch holds the chain from
// the value that truly precedes it, and the first one from the block's true
// neighbour: exactly the pixel-by-pixel result, by induction along the
// stretches. When a stretch does not agree (its chain had not forgotten
// the wrong guess by its last pixel, so its last value changed), the
// stretch after it had a wrong incoming value and another round runs.
// Each round after the first makes at least one more stretch final, so
// there are at most Stretches + 1 rounds; on running frames about four
// blocks in five need just the one round after the guess, and most of the
// rest one more.
//
// Values in lanes. A lane is 16 bits. A pixel's value v (-128 to 127) is
// held biased, as v + 128 (0 to 255, the high byte zero): that makes the
// chain step five operations (Step). Sums carry -128 for every biased
// value in them or added to them later, so that together they give the
// true sum, -1024 to 1016.
//
// Unrolling. Every loop over the steps of a stretch or over the registers
// of a step is unrolled in full (`#pragma GCC unroll` with the loop's trip
// count: StretchLength, 8 rows of a transpose, or MostRegisters, the most
// any path has). Only then are the arrays of V indexed by constants, so the
// compiler keeps them in registers instead of on the stack.
//
// What a vector path provides. A path is a struct Ops, given to
// LanePass<Ops>, with:
//   V                 the vector type
//   Lanes             16-bit lanes in V: 8 or 16 (EarlySums needs the 16
//                     stretches of half a block to be whole registers)
//   Set(int16_t)      every lane the value
//   Add(a, b)         lane-wise 16-bit add (wrapping)
//   MulHigh(a, b)     lane-wise signed 16 x 16 -> high 16 bits of the product
//   ShiftRightSigned<Bits>(a)  lane-wise arithmetic shift right, by 2 or 15
//   Xor(a, b), And(a, b)     bitwise
//   SubBytes(a, b)    byte-wise subtract, no borrow from one byte to the next
//   Equal(a, b)       lane-wise 16-bit compare: all ones where equal, else 0
//   AllSet(a)         whether every bit of `a` is set
//   ShiftIn(v, below) v moved up one lane (lane i to i + 1), lane 0 from
//                     the top lane of `below`
//   ShiftOut(v, above) v moved down one lane, the top lane from lane 0 of
//                     `above`
//   EightBack(both, index)  see AddRowBack
//   InterleaveLow8/16/32/64, InterleaveHigh8/16/32/64(a, b)
//                     the unpacks of SSE2: elements of the low (high) halves
//                     of a and b alternately, a first; within each 128-bit
//                     half of V when V is wider
//   PackUnsigned(a, b) 16-bit lanes 0 to 255 to bytes: a's then b's, within
//                     each 128-bit half of V
//   LoadRow(tiles, j) row j of a transpose (see ToSteps), from int16_t
//                     sums in order: stretch j of each half's eight
//   LoadTile(tile, pairs), StoreTile(pairs, tile)
//                     a register's tile as four vectors, pair i holding 16
//                     bytes per half: stretches 2i and 2i + 1 of the half's
//                     eight (see StoreSteps)
// The layout in 128-bit halves: register r holds stretches r * Lanes to
// r * Lanes + Lanes - 1, lane i stretch r * Lanes + i; half h of V holds
// stretches 8h to 8h + 7 of them, so one 8 x 8 transpose within each half
// turns eight rows of pixels into eight steps. A tile is a register's
// Lanes x 8 pixels; half h's part starts 64h bytes (or sums) into it.
// Loads and stores of a tile need no alignment. LanePass uses nothing of
// Ops but the above.
#pragma once

#include <stdint.h>

#include "../FilterPass.h"
#include "ChainStep.h"
#include "FrameEnds.h"
#include "SevenSourceSum.h"

namespace ostrel::filter {

constexpr int StretchLength = 8;
constexpr int Stretches = 32;
constexpr int BlockPixels = StretchLength * Stretches;
constexpr int MostRegisters = Stretches / 8;
static_assert(BlockPixels <= LongestStretch, "a block's sums must be known before it starts");

// The sources one row back of stretch s are stretch s - 8 of the block
// before (or, for s < 8, stretch s + 24 of the block before that), at the
// same step and either side of it.
static_assert(FilterSourceOffsets[SourceOneBack] == -(BlockPixels + 8 * StretchLength) &&
                  FilterSourceOffsets[SourceOneBackLeft] ==
                      FilterSourceOffsets[SourceOneBack] - 1 &&
                  FilterSourceOffsets[SourceOneBackRight] == FilterSourceOffsets[SourceOneBack] + 1,
              "AddRowBack reads one row back as stretches eight back");

// The sources two rows back of stretch s are stretch s - 80 (two blocks
// and 16 stretches back), two steps before and after; the previous frame's
// are the block's own stretches, at the step and the one after.
static_assert(FilterSourceOffsets[SourceTwoBackLeft] ==
                      -(2 * BlockPixels + 16 * StretchLength) - 2 &&
                  FilterSourceOffsets[SourceTwoBackRight] ==
                      -(2 * BlockPixels + 16 * StretchLength) + 2 &&
                  FilterSourceOffsets[SourceSelf] == 0 && FilterSourceOffsets[SourceRight] == 1,
              "EarlySums reads two rows back as stretches 80 back");

// A value v as a lane holds it, and what the early sums carry: -128 for
// each biased value in them or added to them later (four in them, three
// from one row back, the left neighbour in Step). The block's own values
// bring it in, half each, as the high byte they are widened with.
constexpr int ValueBias = 128;
constexpr int EarlySumBias = -8 * ValueBias;
constexpr int OwnBias = EarlySumBias / 2;
static_assert(OwnBias % 256 == 0 && OwnBias >= -32768, "a whole high byte");

template <typename Ops>
class LanePass {
    using V = typename Ops::V;
    static constexpr int Registers = Stretches / Ops::Lanes;  // vectors per step
    static_assert(Registers * Ops::Lanes == Stretches && Registers <= MostRegisters);

    // Stretch s of the block is lane s % Lanes of vector s / Lanes; its
    // step t is vector [t][s / Lanes].
    using Steps = V[StretchLength][Registers];

public:
    // The interior in blocks of BlockPixels, then the few pixels left over.
    //
    // No source is read back from the frame this pass wrote: the values of
    // the three blocks before are still in lanes, and a read of bytes just
    // stored would wait for the stores to reach memory. A block's seven
    // sources other than the left neighbour come in two kinds. The early
    // ones, two rows back (p - 642, p - 638: the blocks two and three
    // before, in lanes) or in the previous frame (p, p + 1: the block's own
    // bytes, not yet rewritten), are final before the block before it
    // starts, so they are summed one block ahead, between that block's
    // rounds. The three one row back (p - 321, p - 320, p - 319) are the
    // block before and the one before that: stretch s, step t of this
    // block reads stretch s - 8 of those two, at steps t - 1, t and t + 1.
    static void Interior(uint8_t* frame) {
        constexpr int Blocks = (LastPixel - FirstPixelInRange) / BlockPixels;
        // The values of the blocks two before, one before and the current
        // one, rotated after each block; likewise the sums of this block and
        // the next. The head's last pixels stand for blocks -3 to -1; only
        // the last 130 of block -3, from pixel 0 on, are ever read.
        Steps values[3];
        Steps* older = &values[0];
        Steps* previous = &values[1];
        Steps* current = &values[2];
        ToBiasedSteps(frame, FirstPixelInRange - 3 * BlockPixels, *current);
        ToBiasedSteps(frame, FirstPixelInRange - 2 * BlockPixels, *older);
        ToBiasedSteps(frame, FirstPixelInRange - BlockPixels, *previous);
        V trueLeft = Ops::Set(Biased(frame[FirstPixelInRange - 1]));
        Steps early[2];
        Steps* sums = &early[0];
        Steps* nextSums = &early[1];
        EarlySums(frame + FirstPixelInRange, *current, *older, *sums);
        V last[Registers];
        for (int block = 0; block < Blocks; ++block) {
            const int begin = FirstPixelInRange + block * BlockPixels;
            V guess[Registers];
            GuessFromEarlySums(*sums, guess);
            AddRowBack(*older, *previous, *sums);
            // The rounds are one chain of dependent steps. The work that
            // depends on none of them fills the time they leave: the next
            // block's early sums, and storing the block before.
            FirstRound(*sums, guess, last);
            if (block + 1 < Blocks)
                EarlySums(frame + begin + BlockPixels, *older, *previous, *nextSums);
            bool final = RecomputeFromTrueIncoming(*sums, *current, last, trueLeft);
            if (block > 0) StoreSteps(*previous, frame + begin - BlockPixels);
            if (!final) RoundsUntilFinal(*sums, *current, last, trueLeft);
            trueLeft = last[Registers - 1];  // its top lane
            Steps* const done = older;
            older = previous;
            previous = current;
            current = done;
            Steps* const used = sums;
            sums = nextSums;
            nextSums = used;
        }
        const int rest = FirstPixelInRange + Blocks * BlockPixels;
        StoreSteps(*previous, frame + rest - BlockPixels);
        ChainRest(frame, rest);
    }

    // Pixels `begin` to `begin + count` from their seven-source sums and
    // the signed value left of `begin` (a StretchChain). Never inlined
    // into Interior: its buffers would take that frame past 4 KB, and a
    // 32-bit Windows frame that large needs stack probes (__chkstk), which
    // the module, linked with no run-time library, does not have.
    __attribute__((noinline)) static void Chain(uint8_t* frame, int begin, int count,
                                                const int16_t* sums, int left) {
        alignas(32) int16_t block[BlockPixels];
        for (int done = 0; done < count; done += BlockPixels) {
            const int size = count - done < BlockPixels ? count - done : BlockPixels;
            if (size < ShortestLaneBlock) {
                SerialChain(frame, begin + done, size, sums + done, left);
                return;
            }
            // Only the left neighbour is added to these sums later. A short
            // block is filled up with zeros; the lanes past its end come
            // after every real pixel, so they change none of them. (Loops
            // of a fixed count, which the compiler turns into vector code.)
            __builtin_memcpy(block, sums + done, size * sizeof(int16_t));
            __builtin_memset(block + size, 0, (BlockPixels - size) * sizeof(int16_t));
            for (int i = 0; i < BlockPixels; ++i)
                block[i] = static_cast<int16_t>(block[i] - ValueBias);
            Steps steps, values;
            ToSteps(block, steps);
            ChainSteps(steps, values, Ops::Set(static_cast<int16_t>(left + ValueBias)));
            uint8_t bytes[BlockPixels];
            StoreSteps(values, bytes);
            __builtin_memcpy(frame + begin + done, bytes, size);
            left = static_cast<int8_t>(bytes[size - 1]);
        }
    }

private:
    // The interior's pixels from `begin` on, fewer than a block. Not
    // inlined, for the reason Chain is not.
    __attribute__((noinline)) static void ChainRest(uint8_t* frame, int begin) {
        int16_t sums[BlockPixels];
        SumSevenSources(frame, begin, LastPixel - begin, sums);
        Chain(frame, begin, LastPixel - begin, sums, static_cast<int8_t>(frame[begin - 1]));
    }

    // Below this many pixels one chain is as fast as a block of lanes.
    static constexpr int ShortestLaneBlock = 64;

    static int16_t Biased(uint8_t pixel) { return static_cast<int16_t>(pixel ^ 0x80); }

    // One step of the chain on biased values: sum = the true sum (the
    // biases cancel), and the result is trunc(sum / 7) + 128, low byte only.
    // The high half of the product with ceil(2^16 / 7) is the quotient
    // rounded down, `floor`, -147 to 145: its high byte is 0 for sums of
    // zero or more and 0xFF for negative ones, just like the sign lane
    // `negative` (0 or -1). Subtracting byte by byte `negative ^ 0x80`
    // then clears the high byte and gives floor + 128, plus one for a
    // negative sum (rounding it toward zero), in the low byte, mod 256.
    // Five operations, of which add, multiply and subtract are dependent.
    static V Step(V sevenSum, V left) {
        const V sum = Ops::Add(sevenSum, left);
        const V floor = Ops::MulHigh(sum, Ops::Set(SeventhMultiplier));
        const V negative = Ops::template ShiftRightSigned<15>(sum);
        return Ops::SubBytes(floor, Opaque(Ops::Xor(negative, Ops::Set(ValueBias))));
    }

    // `v`, with the optimiser no longer knowing how it was made. clang
    // rewrites a - (b ^ c), for a constant c, as (a + (b ^ ~c)) + 1: in Step
    // that is a sixth operation, and a third dependent one, in every step
    // of every round, which the Windows module's pass feels. The statement
    // itself emits nothing. g++ keeps the subtraction as written; there the
    // statement would only cost register copies, so it is left out.
    static V Opaque(V v) {
#if defined(__clang__) && (defined(__i386__) || defined(__x86_64__))
        __asm__("" : "+x"(v));
#elif defined(__clang__)
        __asm__("" : "+r"(v));
#endif
        return v;
    }

    // The early sums of the block at `pixels`: its own bytes in steps
    // (LoadSteps, each with OwnBias), at the step and the one after, and
    // from `threeBack` and `twoBack`, the values of the blocks three and
    // two before, stretch s - 80 two steps either side. Those two blocks'
    // registers in order hold stretches -96 to -33 of this block, so
    // stretch s - 80 of register r is register r + Registers / 2 of them,
    // at the same lanes. One register of the block at a time, the last
    // first (each needs step 0 of the one after it): few values are live
    // at once, so they stay in registers. Not inlined, for the reason Chain
    // is not.
    __attribute__((noinline)) static void EarlySums(const uint8_t* pixels, const Steps& threeBack,
                                                    const Steps& twoBack, Steps& sums) {
        const auto both = [&](int t, int k) -> const V& {
            return k < Registers ? threeBack[t][k] : twoBack[t][k - Registers];
        };
        // Right of the block's last pixel.
        V above = Ops::Set(static_cast<int16_t>(Biased(pixels[BlockPixels]) + OwnBias));
#pragma GCC unroll MostRegisters
        for (int r = Registers - 1; r >= 0; --r) {
            V own[StretchLength];
            LoadSteps(pixels, r, own);
            const int k = r + Registers / 2;
#pragma GCC unroll StretchLength
            for (int t = 0; t < StretchLength; ++t) {
                const V right = t < StretchLength - 1 ? own[t + 1] : Ops::ShiftOut(own[0], above);
                const V twoLeft =
                    t >= 2 ? both(t - 2, k) : Ops::ShiftIn(both(t + 6, k), both(t + 6, k - 1));
                const V twoRight = t < StretchLength - 2
                                       ? both(t + 2, k)
                                       : Ops::ShiftOut(both(t - 6, k), both(t - 6, k + 1));
                sums[t][r] = Ops::Add(Ops::Add(own[t], right), Ops::Add(twoLeft, twoRight));
            }
            above = own[0];
        }
    }

    // Register r of the block's bytes at `pixels` as biased values plus
    // OwnBias, in steps: the byte transpose of StoreSteps, backwards, then
    // widened with OwnBias's high byte.
    static void LoadSteps(const uint8_t* pixels, int r, V (&steps)[StretchLength]) {
        const V flip = Ops::Set(static_cast<int16_t>(0x8080));
        const V high = Ops::Set(static_cast<int16_t>((OwnBias >> 8 & 0xFF) * 0x0101));
        const uint8_t* tile = pixels + r * Ops::Lanes * StretchLength;
        V loaded[4];
        Ops::LoadTile(tile, loaded);
        const V a = Ops::InterleaveLow8(loaded[0], loaded[1]);   // stretches 0, 2
        const V b = Ops::InterleaveHigh8(loaded[0], loaded[1]);  // stretches 1, 3
        const V c = Ops::InterleaveLow8(loaded[2], loaded[3]);   // stretches 4, 6
        const V d = Ops::InterleaveHigh8(loaded[2], loaded[3]);  // stretches 5, 7
        const V first0to3 = Ops::InterleaveLow8(a, b);           // steps 0-3, stretches 0-3
        const V last0to3 = Ops::InterleaveHigh8(a, b);           // steps 4-7, stretches 0-3
        const V first4to7 = Ops::InterleaveLow8(c, d);           // steps 0-3, stretches 4-7
        const V last4to7 = Ops::InterleaveHigh8(c, d);           // steps 4-7, stretches 4-7
        const V pairs[4] = {
            Ops::Xor(Ops::InterleaveLow32(first0to3, first4to7), flip),   // steps 0, 1
            Ops::Xor(Ops::InterleaveHigh32(first0to3, first4to7), flip),  // steps 2, 3
            Ops::Xor(Ops::InterleaveLow32(last0to3, last4to7), flip),     // steps 4, 5
            Ops::Xor(Ops::InterleaveHigh32(last0to3, last4to7), flip),    // steps 6, 7
        };
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            steps[2 * i] = Ops::InterleaveLow8(pairs[i], high);
            steps[2 * i + 1] = Ops::InterleaveHigh8(pairs[i], high);
        }
    }

    // The block of pixels from `first` on (which may lie partly before the
    // frame, whose part there is never read) as biased values in steps.
    static void ToBiasedSteps(const uint8_t* frame, int first, Steps& steps) {
        alignas(32) int16_t linear[BlockPixels];
        for (int i = 0; i < BlockPixels; ++i)
            linear[i] = first + i < 0 ? int16_t{0} : Biased(frame[first + i]);
        ToSteps(linear, steps);
    }

    // A block's results, from one vector per step to the frame's bytes:
    // the steps are packed to bytes two at a time, the bias flipped off,
    // and an 8 x 8 transpose of bytes (within each 128-bit half) gives two
    // stretches' bytes per half; Ops::StoreTile(pairs, tile) stores the
    // four pairs (pair i: stretches 2i and 2i + 1 of each half's eight) as
    // the register's tile of Lanes x 8 pixels, and Ops::LoadTile(tile,
    // pairs) loads them.
    static void StoreSteps(const Steps& values, uint8_t* pixels) {
        const V flip = Ops::Set(static_cast<int16_t>(0x8080));
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r) {
            const V steps01 = Ops::Xor(Ops::PackUnsigned(values[0][r], values[1][r]), flip);
            const V steps23 = Ops::Xor(Ops::PackUnsigned(values[2][r], values[3][r]), flip);
            const V steps45 = Ops::Xor(Ops::PackUnsigned(values[4][r], values[5][r]), flip);
            const V steps67 = Ops::Xor(Ops::PackUnsigned(values[6][r], values[7][r]), flip);
            const V a = Ops::InterleaveLow8(steps01, steps23);   // steps 0, 2
            const V b = Ops::InterleaveHigh8(steps01, steps23);  // steps 1, 3
            const V c = Ops::InterleaveLow8(steps45, steps67);   // steps 4, 6
            const V d = Ops::InterleaveHigh8(steps45, steps67);  // steps 5, 7
            const V first0to3 = Ops::InterleaveLow8(a, b);       // stretches 0-3, steps 0-3
            const V last0to3 = Ops::InterleaveHigh8(a, b);       // stretches 4-7, steps 0-3
            const V first4to7 = Ops::InterleaveLow8(c, d);       // stretches 0-3, steps 4-7
            const V last4to7 = Ops::InterleaveHigh8(c, d);       // stretches 4-7, steps 4-7
            uint8_t* tile = pixels + r * Ops::Lanes * StretchLength;
            const V pairs[4] = {Ops::InterleaveLow32(first0to3, first4to7),
                                Ops::InterleaveHigh32(first0to3, first4to7),
                                Ops::InterleaveLow32(last0to3, last4to7),
                                Ops::InterleaveHigh32(last0to3, last4to7)};
            Ops::StoreTile(pairs, tile);
        }
    }

    // Adds the three sources one row back to `sums`, from the two blocks
    // before in lanes. Register r of `back[t]` holds stretches s - 8 for
    // the stretches s of register r - 1 of this block (so from r = -1 to
    // Registers, for the neighbours of the first and last lane):
    // Ops::EightBack(both, index) gives them from `both`, the older block's
    // registers of the step followed by the previous block's, for index
    // Registers + r. Of the two outer ones only the lane next to the
    // block's own registers is used.
    static void AddRowBack(const Steps& older, const Steps& previous, Steps& sums) {
        V back[StretchLength][Registers + 2];
#pragma GCC unroll StretchLength
        for (int t = 0; t < StretchLength; ++t) {
            V both[2 * Registers];
#pragma GCC unroll MostRegisters
            for (int r = 0; r < Registers; ++r) {
                both[r] = older[t][r];
                both[Registers + r] = previous[t][r];
            }
#pragma GCC unroll MostRegisters
            for (int r = -1; r <= Registers; ++r)
                back[t][r + 1] = Ops::EightBack(both, Registers + r);
        }
#pragma GCC unroll StretchLength
        for (int t = 0; t < StretchLength; ++t)
#pragma GCC unroll MostRegisters
            for (int r = 0; r < Registers; ++r) {
                const V* at = back[t] + 1;
                // p - 321 and p - 319: the steps either side, and at the ends
                // of a stretch the last step of the stretch before or the
                // first of the stretch after.
                const V before = t > 0 ? back[t - 1][r + 1]
                                       : Ops::ShiftIn(back[StretchLength - 1][r + 1],
                                                      back[StretchLength - 1][r]);
                const V after = t < StretchLength - 1
                                    ? back[t + 1][r + 1]
                                    : Ops::ShiftOut(back[0][r + 1], back[0][r + 2]);
                sums[t][r] = Ops::Add(Ops::Add(sums[t][r], at[r]), Ops::Add(before, after));
            }
    }

    // The guess, then rounds until every stretch agrees with the one before.
    // `trueLeft` holds the biased value before the block in its top lane.
    static void ChainSteps(const Steps& sums, Steps& values, V trueLeft) {
        V guess[Registers], last[Registers];
        GuessFromSevenSums(sums, guess);
        FirstRound(sums, guess, last);
        RoundsUntilFinal(sums, values, last, trueLeft);
    }

    // The first round's guess in the interior: the mean of the four sources
    // of pixel FirstGuessedStep - 1 that the early sums hold (two rows back
    // and the previous frame's), biased. Where the picture is far from 0 it
    // is much nearer the pixel than 0 is, so far fewer blocks need a third
    // round. The early sums carry EarlySumBias and ValueBias for each of
    // those four, so the mean plus ValueBias is (sum - EarlySumBias) / 4,
    // rounded down: 0 to 255.
    static void GuessFromEarlySums(const Steps& early, V (&guess)[Registers]) {
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r)
            guess[r] = Ops::template ShiftRightSigned<2>(
                Ops::Add(early[FirstGuessedStep - 1][r], Ops::Set(-EarlySumBias)));
    }

    // The first round's guess in Chain, whose sums hold all seven sources
    // (and -ValueBias, for the left neighbour): with the pixel's own value v
    // standing in for its unknown left neighbour, v = (sum + v) / 7, so
    // v = sum / 6 (the high half of the product with ceil(2^16 / 6)),
    // biased: nearer than a guess of 0, so the head needs fewer rounds. Like
    // any guess it may be wrong, even outside 0 to 255: that costs a round.
    static void GuessFromSevenSums(const Steps& sums, V (&guess)[Registers]) {
        constexpr int16_t SixthMultiplier = 10923;
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r) {
            const V sum = Ops::Add(sums[FirstGuessedStep - 1][r], Ops::Set(ValueBias));
            guess[r] = Ops::Add(Ops::MulHigh(sum, Ops::Set(SixthMultiplier)), Ops::Set(ValueBias));
        }
    }

    // Rounds until every stretch agrees with the one before. Not inlined:
    // inside Interior, where most blocks need none of these, the loop made
    // the compiler keep a copy of the sums for it on every block.
    __attribute__((noinline)) static void RoundsUntilFinal(const Steps& sums, Steps& values,
                                                           V (&last)[Registers],
                                                           const V& trueLeft) {
        while (!RecomputeFromTrueIncoming(sums, values, last, trueLeft)) {
        }
    }

    // Every stretch from `guess`, the first one too: then the round waits
    // for no value of the block before, and runs alongside its last round.
    // The guess is of the value before step FirstGuessedStep, not of the
    // stretch's incoming one: a round one step shorter leaves more blocks
    // needing a third, but each block waits less for the one before, and
    // with the guess below the pass is faster than from 0 at step 0.
    // Only the stretches' last values are kept: a later round always
    // follows, and it writes every step.
    static constexpr int FirstGuessedStep = 1;
    static void FirstRound(const Steps& sums, const V (&guess)[Registers], V (&last)[Registers]) {
        V left[Registers];
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r) left[r] = guess[r];
#pragma GCC unroll StretchLength
        for (int t = FirstGuessedStep; t < StretchLength; ++t)
#pragma GCC unroll MostRegisters
            for (int r = 0; r < Registers; ++r) left[r] = Step(sums[t][r], left[r]);
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r) last[r] = left[r];
    }

    // One round: every stretch from `last`, the last values of the round
    // before, of the stretch before it (the first from the block's true
    // neighbour), into `values` and `last`. True when no stretch's last
    // value changed, so the block is final; false when some stretch did not
    // agree to its end.
    static bool RecomputeFromTrueIncoming(const Steps& sums, Steps& values, V (&last)[Registers],
                                          V trueLeft) {
        V left[Registers], agree = Ops::Set(-1);
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r)
            left[r] = Ops::ShiftIn(last[r], r == 0 ? trueLeft : last[r - 1]);
#pragma GCC unroll StretchLength
        for (int t = 0; t < StretchLength; ++t)
#pragma GCC unroll MostRegisters
            for (int r = 0; r < Registers; ++r) values[t][r] = left[r] = Step(sums[t][r], left[r]);
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r) {
            agree = Ops::And(agree, Ops::Equal(left[r], last[r]));
            last[r] = left[r];
        }
        return Ops::AllSet(agree);
    }

    // From the block's sums in order to one vector per step: each 128-bit
    // half of a register's rows is eight consecutive stretches, so 8 x 8
    // transposes (within each half) turn one into the other.
    static void ToSteps(const int16_t* linear, Steps& steps) {
#pragma GCC unroll MostRegisters
        for (int r = 0; r < Registers; ++r) {
            V rows[8];
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j)
                rows[j] = Ops::LoadRow(linear + r * Ops::Lanes * StretchLength, j);
            Transpose(rows);
#pragma GCC unroll StretchLength
            for (int t = 0; t < StretchLength; ++t) steps[t][r] = rows[t];
        }
    }

    static void Transpose(V (&m)[8]) {
        static_assert(StretchLength == 8, "the transpose is 8 x 8");
        V a[8], b[8];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            a[2 * i] = Ops::InterleaveLow16(m[2 * i], m[2 * i + 1]);
            a[2 * i + 1] = Ops::InterleaveHigh16(m[2 * i], m[2 * i + 1]);
        }
#pragma GCC unroll 2
        for (int i = 0; i < 2; ++i)
#pragma GCC unroll 2
            for (int k = 0; k < 2; ++k) {
                b[4 * i + 2 * k] = Ops::InterleaveLow32(a[4 * i + k], a[4 * i + k + 2]);
                b[4 * i + 2 * k + 1] = Ops::InterleaveHigh32(a[4 * i + k], a[4 * i + k + 2]);
            }
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            m[2 * k] = Ops::InterleaveLow64(b[k], b[k + 4]);
            m[2 * k + 1] = Ops::InterleaveHigh64(b[k], b[k + 4]);
        }
    }
};

}  // namespace ostrel::filter
