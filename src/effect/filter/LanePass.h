// The interior of the filter pass, many stretches of pixels at once.
//
// Why it can be done at all. Written pixel by pixel the pass is one chain
// of 64000 dependent steps: pixel p needs pixel p - 1 of this pass. Every
// other source of p is either at least 319 positions back or the previous
// frame's value at p or p + 1, so for a block of up to 319 pixels those
// seven sources can all be summed before the block is written; only the
// left neighbour, p - 1, links one pixel to the next (FilterParts.h).
//
// Why the chain can be cut. Each step divides by seven, so two different
// left neighbours mostly lead to the same pixel after a few steps: the
// chain forgets where it came from. The interior (pixels 642 to 63998) is
// cut into blocks of BlockPixels, from pixel 642 on; the 125 pixels left
// at the end, and the head's stretches (FilterHead), go through Chain,
// which pads a short block. Block pixels `begin` to `begin + 255` are cut
// into Stretches stretches of StretchLength: stretch s is pixels
// begin + 8s to begin + 8s + 7, one stretch per vector lane. The first
// stretch starts from the block's true left neighbour (pixel begin - 1,
// final); every other starts from a guess of 0, and all of them are
// computed side by side.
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
// Each round makes at least one more stretch final, so there are at most
// Stretches rounds; on running frames about four blocks in five need just
// the one round after the guess, and the rest one more.
//
// The lanes hold 16-bit signed values. Sums lie in -1024 to 1016, where the
// division by seven below is exact.
#pragma once

#include <stdint.h>

#include "../FilterPass.h"
#include "FilterParts.h"

namespace ostrel::filter {

constexpr int StretchLength = 8;
constexpr int Stretches = 32;
constexpr int BlockPixels = StretchLength * Stretches;
static_assert(BlockPixels <= LongestStretch, "a block's sums must be known before it starts");

// Ops provides, for its vector type V of Ops::Lanes 16-bit lanes:
// arithmetic (Add, Sub, MulHigh, ShiftLeft, ShiftRightSigned, Equal, And,
// AllSet), the in-lane interleaves used by the 8 x 8 transpose, ShiftIn,
// and the loads and stores between the frame, the block's buffers and V.
template <typename Ops>
class LanePass {
    using V = typename Ops::V;
    static constexpr int Registers = Stretches / Ops::Lanes;  // vectors per step

    // Stretch s of the block is lane s % Lanes of vector s / Lanes; its
    // step t is vector [t][s / Lanes].
    using Steps = V[StretchLength][Registers];

public:
    // The interior in blocks of BlockPixels, then the few pixels left over.
    //
    // A block's seven sources other than the left neighbour come in two
    // kinds. Those two rows back or in the previous frame (p - 642,
    // p - 638, p, p + 1) were final well before the block before it was
    // written, so they are summed and put into lanes one block ahead,
    // where that work overlaps with the block before. The three one row
    // back (p - 321, p - 320, p - 319) are the block before and the one
    // before that, which are still in lanes: stretch s, step t of this
    // block reads stretch s - 8 of those two, at steps t - 1, t and t + 1.
    // Reading them from there, and not from the frame just written, keeps
    // each block from waiting for the block before to reach memory.
    static void Interior(uint8_t* frame) {
        constexpr int Blocks = (LastPixel - FirstPixelInRange) / BlockPixels;
        Steps early[2], values[3];
        // The head's last two blocks' worth of pixels, as if they were the
        // two blocks before the first.
        ToSignedSteps(frame + FirstPixelInRange - 2 * BlockPixels, values[0]);
        ToSignedSteps(frame + FirstPixelInRange - BlockPixels, values[1]);
        V trueLeft = Ops::Set(static_cast<int8_t>(frame[FirstPixelInRange - 1]));
        EarlySums(frame, FirstPixelInRange, early[0]);
        for (int block = 0; block < Blocks; ++block) {
            const int begin = FirstPixelInRange + block * BlockPixels;
            if (block + 1 < Blocks) EarlySums(frame, begin + BlockPixels, early[(block + 1) % 2]);
            Steps& sums = early[block % 2];
            const Steps& older = values[block % 3];
            const Steps& previous = values[(block + 1) % 3];
            Steps& current = values[(block + 2) % 3];
            AddRowBack(older, previous, sums);
            ChainSteps(sums, current, trueLeft);
            StoreSteps(current, frame + begin);
            trueLeft = current[StretchLength - 1][Registers - 1];  // its top lane
        }
        const int begin = FirstPixelInRange + Blocks * BlockPixels, rest = LastPixel - begin;
        alignas(32) int16_t sums[BlockPixels];
        SumSevenSources(frame, begin, rest, sums);
        Chain(frame, begin, rest, sums, static_cast<int8_t>(frame[begin - 1]));
    }

    // Pixels `begin` to `begin + count` from their seven-source sums and
    // the signed value left of `begin` (a StretchChain).
    static void Chain(uint8_t* frame, int begin, int count, const int16_t* sums, int left) {
        alignas(32) int16_t block[BlockPixels];
        for (int done = 0; done < count; done += BlockPixels) {
            const int size = count - done < BlockPixels ? count - done : BlockPixels;
            if (size < ShortestLaneBlock) {
                SerialChain(frame, begin + done, size, sums + done, left);
                return;
            }
            // A short block is filled up with sums of 0; the lanes past its
            // end come after every real pixel, so they change none of them.
            __builtin_memcpy(block, sums + done, size * sizeof *block);
            __builtin_memset(block + size, 0, (BlockPixels - size) * sizeof *block);
            ChainBlock(block, left);
            alignas(32) uint8_t bytes[BlockPixels];
            for (int i = 0; i < BlockPixels; i += Ops::PackWidth)
                Ops::StoreBytes(block + i, bytes + i);
            __builtin_memcpy(frame + begin + done, bytes, size);
            left = block[size - 1];
        }
    }

private:
    // Below this many pixels one chain is as fast as a block of lanes.
    static constexpr int ShortestLaneBlock = 64;

    // sext8(trunc((sum + left) / 7)) for sums in -1024 to 1016: the high
    // half of a product with ceil(2^16 / 7) is the quotient rounded down,
    // and adding one for negative sums rounds it toward zero instead. The
    // result is kept as its low byte, read as signed.
    static V Step(V sevenSum, V left) {
        const V sum = Ops::Add(sevenSum, left);
        const V floor = Ops::MulHigh(sum, Ops::Set(SeventhMultiplier));
        const V quotient = Ops::Sub(floor, Ops::template ShiftRightSigned<15>(sum));
        return Ops::template ShiftRightSigned<8>(Ops::template ShiftLeft<8>(quotient));
    }

    static void EarlySums(const uint8_t* frame, int begin, Steps& sums) {
        alignas(32) int16_t linear[BlockPixels];
#pragma GCC unroll 16
        for (int i = 0; i < BlockPixels; i += Ops::SumWidth)
            Ops::SumEarlySources(frame + begin + i, linear + i);
        ToSteps(linear, sums);
    }

    static void ToSignedSteps(const uint8_t* pixels, Steps& steps) {
        alignas(32) int16_t linear[BlockPixels];
        for (int i = 0; i < BlockPixels; ++i) linear[i] = static_cast<int8_t>(pixels[i]);
        ToSteps(linear, steps);
    }

    // A block's results, from one vector per step to the frame's bytes:
    // the steps are packed to bytes two at a time, and an 8 x 8 transpose
    // of bytes (within each 128-bit half) gives two stretches' bytes per
    // vector half.
    static void StoreSteps(const Steps& values, uint8_t* pixels) {
#pragma GCC unroll 4
        for (int r = 0; r < Registers; ++r) {
            const V steps01 = Ops::Pack(values[0][r], values[1][r]);
            const V steps23 = Ops::Pack(values[2][r], values[3][r]);
            const V steps45 = Ops::Pack(values[4][r], values[5][r]);
            const V steps67 = Ops::Pack(values[6][r], values[7][r]);
            const V a = Ops::InterleaveLow8(steps01, steps23);   // steps 0, 2
            const V b = Ops::InterleaveHigh8(steps01, steps23);  // steps 1, 3
            const V c = Ops::InterleaveLow8(steps45, steps67);   // steps 4, 6
            const V d = Ops::InterleaveHigh8(steps45, steps67);  // steps 5, 7
            const V first0to3 = Ops::InterleaveLow8(a, b);       // stretches 0-3, steps 0-3
            const V last0to3 = Ops::InterleaveHigh8(a, b);       // stretches 4-7, steps 0-3
            const V first4to7 = Ops::InterleaveLow8(c, d);       // stretches 0-3, steps 4-7
            const V last4to7 = Ops::InterleaveHigh8(c, d);       // stretches 4-7, steps 4-7
            uint8_t* tile = pixels + r * Ops::Lanes * StretchLength;
            Ops::StoreStretchPairs(Ops::InterleaveLow32(first0to3, first4to7), tile, 0);
            Ops::StoreStretchPairs(Ops::InterleaveHigh32(first0to3, first4to7), tile, 1);
            Ops::StoreStretchPairs(Ops::InterleaveLow32(last0to3, last4to7), tile, 2);
            Ops::StoreStretchPairs(Ops::InterleaveHigh32(last0to3, last4to7), tile, 3);
        }
    }

    // Adds the three sources one row back to `sums`, from the two blocks
    // before in lanes. Register r of `back[t]` holds stretches s - 8 for
    // the stretches s of register r - 1 of this block (so from r = -1 to
    // Registers, for the neighbours of the first and last lane).
    static void AddRowBack(const Steps& older, const Steps& previous, Steps& sums) {
        V back[StretchLength][Registers + 2];
#pragma GCC unroll 8
        for (int t = 0; t < StretchLength; ++t) {
            V both[2 * Registers];
#pragma GCC unroll 4
            for (int r = 0; r < Registers; ++r) {
                both[r] = older[t][r];
                both[Registers + r] = previous[t][r];
            }
#pragma GCC unroll 4
            for (int r = -1; r <= Registers; ++r)
                back[t][r + 1] = Ops::EightBack(both, Registers + r);
        }
#pragma GCC unroll 8
        for (int t = 0; t < StretchLength; ++t)
#pragma GCC unroll 4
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

    // A block's seven-source sums in `linear` become its results, signed,
    // in place; `left` is the signed value before the block.
    static void ChainBlock(int16_t* linear, int left) {
        Steps sums, values;
        ToSteps(linear, sums);
        ChainSteps(sums, values, Ops::Set(static_cast<int16_t>(left)));
        FromSteps(values, linear);
    }

    // The guess, then rounds until every stretch agrees with the one before.
    // `trueLeft` holds the value before the block in its top lane.
    static void ChainSteps(const Steps& sums, Steps& values, V trueLeft) {
        FirstRound(sums, values, trueLeft);
        while (!RecomputeFromTrueIncoming(sums, values, trueLeft)) {
        }
    }

    // The first stretch from the block's true left neighbour, the others
    // from a guess of 0.
    static void FirstRound(const Steps& sums, Steps& values, V trueLeft) {
        V left[Registers];
#pragma GCC unroll 4
        for (int r = 0; r < Registers; ++r)
            left[r] = Ops::ShiftIn(Ops::Set(0), r == 0 ? trueLeft : Ops::Set(0));
#pragma GCC unroll 8
        for (int t = 0; t < StretchLength; ++t)
#pragma GCC unroll 4
            for (int r = 0; r < Registers; ++r) values[t][r] = left[r] = Step(sums[t][r], left[r]);
    }

    // One round: every stretch from the last value of the one before (the
    // first from the block's true neighbour). True when no stretch's last
    // value changed, so the block is final; false when some stretch did not
    // agree to its end.
    static bool RecomputeFromTrueIncoming(const Steps& sums, Steps& values, V trueLeft) {
        V left[Registers], agree = Ops::Set(-1);
#pragma GCC unroll 4
        for (int r = 0; r < Registers; ++r)
            left[r] = Ops::ShiftIn(values[StretchLength - 1][r],
                                   r == 0 ? trueLeft : values[StretchLength - 1][r - 1]);
#pragma GCC unroll 8
        for (int t = 0; t < StretchLength; ++t)
#pragma GCC unroll 4
            for (int r = 0; r < Registers; ++r) {
                left[r] = Step(sums[t][r], left[r]);
                if (t == StretchLength - 1)
                    agree = Ops::And(agree, Ops::Equal(left[r], values[t][r]));
                values[t][r] = left[r];
            }
        return Ops::AllSet(agree);
    }

    // Between the block's pixels in order and one vector per step: each
    // vector's stretches are consecutive rows of StretchLength pixels, so
    // 8 x 8 transposes (within each 128-bit half) turn one into the other.
    static void ToSteps(const int16_t* linear, Steps& steps) {
        for (int r = 0; r < Registers; ++r) {
            V rows[8];
            for (int j = 0; j < 8; ++j) rows[j] = Ops::LoadRow(linear + r * Ops::Lanes * 8, j);
            Transpose(rows);
            for (int t = 0; t < StretchLength; ++t) steps[t][r] = rows[t];
        }
    }

    static void FromSteps(const Steps& steps, int16_t* linear) {
        for (int r = 0; r < Registers; ++r) {
            V rows[8];
            for (int t = 0; t < StretchLength; ++t) rows[t] = steps[t][r];
            Transpose(rows);
            for (int j = 0; j < 8; ++j) Ops::StoreRow(rows[j], linear + r * Ops::Lanes * 8, j);
        }
    }

    static void Transpose(V (&m)[8]) {
        static_assert(StretchLength == 8, "the transpose is 8 x 8");
        V a[8], b[8];
        for (int i = 0; i < 4; ++i) {
            a[2 * i] = Ops::InterleaveLow16(m[2 * i], m[2 * i + 1]);
            a[2 * i + 1] = Ops::InterleaveHigh16(m[2 * i], m[2 * i + 1]);
        }
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                b[4 * i + 2 * k] = Ops::InterleaveLow32(a[4 * i + k], a[4 * i + k + 2]);
                b[4 * i + 2 * k + 1] = Ops::InterleaveHigh32(a[4 * i + k], a[4 * i + k + 2]);
            }
        for (int k = 0; k < 4; ++k) {
            m[2 * k] = Ops::InterleaveLow64(b[k], b[k + 4]);
            m[2 * k + 1] = Ops::InterleaveHigh64(b[k], b[k + 4]);
        }
    }
};

}  // namespace ostrel::filter
