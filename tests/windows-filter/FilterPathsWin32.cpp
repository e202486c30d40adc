// The filter's paths in the 32-bit Windows build (compiled as the DLL is),
// against the literal reference pass built the same way: long runs from
// every pattern, random frames, frames of rounding-boundary values and
// frames of sharp-edged bands.
// Run under Wine; exits 0 when every frame matched, 1 at the first
// difference, which it names.
#include <stddef.h>
#include <stdint.h>

#include "../../src/effect/FillPatterns.h"
#include "../../src/effect/FilterPass.h"
#include "../../src/effect/SceneRand.h"
#include "../support/ReferenceFilter.h"
#include "../support/windows/Win32Console.h"

namespace {

using namespace ostrel;
using console::Write;
using console::WriteNumber;

uint8_t start[FrameSize], reference[FrameSize], fast[FrameSize];
uint32_t framesCompared = 0;

// A small generator of its own for the random frames, apart from SceneRand.
uint32_t randomState = 20261222;
uint32_t Random() {
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}

const char* PathName(FilterPath path) {
    return path == FilterPath::Serial ? "serial" : path == FilterPath::Sse2 ? "sse2" : "avx2";
}

// Every supported path and the reference, `steps` passes from `start`.
bool SameAsReference(int steps, const char* what) {
    const FilterPath paths[] = {FilterPath::Serial, FilterPath::Sse2, FilterPath::Avx2};
    for (FilterPath path : paths) {
        if (!FilterPathSupported(path)) continue;
        __builtin_memcpy(reference, start, FrameSize);
        __builtin_memcpy(fast, start, FrameSize);
        for (int step = 0; step < steps; ++step) {
            test::ReferenceFilterPass(reference);
            FilterPassWith(path, fast);
            ++framesCompared;
            for (int p = 0; p < FrameSize; ++p)
                if (fast[p] != reference[p]) {
                    Write(PathName(path));
                    Write(" differs from the reference: ");
                    Write(what);
                    Write(", step ");
                    WriteNumber(static_cast<uint32_t>(step));
                    Write(", pixel ");
                    WriteNumber(static_cast<uint32_t>(p));
                    Write("\r\n");
                    return false;
                }
        }
    }
    return true;
}

bool Run() {
    if (!FilterPathSupported(FilterPath::Sse2)) {
        Write("this build has no SSE2 path\r\n");
        return false;
    }
    const uint32_t states[] = {1u, 0xFFFFFFFFu};
    for (uint32_t state : states)
        for (int number = PatternNoise; number <= PatternRows; ++number) {
            SceneRand::state = state;
            FillFrame(start, number);
            if (!SameAsReference(100, "a run from a pattern")) return false;
        }
    for (int trial = 0; trial < 100; ++trial) {
        for (uint8_t& v : start) v = static_cast<uint8_t>(Random());
        if (!SameAsReference(3, "a random frame")) return false;
    }
    const uint8_t boundary[] = {0, 1, 6, 7, 8, 126, 127, 128, 129, 249, 250, 255};
    for (int trial = 0; trial < 100; ++trial) {
        const uint32_t choices = 2 + Random() % (sizeof boundary - 1);  // 2 to all
        for (uint8_t& v : start) v = boundary[Random() % choices];
        if (!SameAsReference(3, "a frame of rounding-boundary values")) return false;
    }
    // Bands whose edges fall where a stretch, a group of stretches, a
    // register's tile, a block or the head ends, counted from pixel 0 and
    // from the first block.
    const int periods[] = {8, 31, 32, 33, 64, 128, 255, 256, 257, 319, 320, 321, 641, 642, 643};
    const int origins[] = {0, FirstPixelInRange};
    for (int origin : origins)
        for (int period : periods) {
            for (int p = 0; p < FrameSize; ++p)
                start[p] = ((p - origin + 1000 * period) / period) % 2 ? 128 : 127;
            if (!SameAsReference(8, "a frame of bands")) return false;
        }
    Write("every path matched the reference on ");
    WriteNumber(framesCompared);
    Write(" frames\r\n");
    return true;
}

}  // namespace

extern "C" void __stdcall FilterPathsMain() { ExitProcess(Run() ? 0 : 1); }
