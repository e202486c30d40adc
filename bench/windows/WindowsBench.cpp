// The frame step of the 32-bit Windows module, timed under Wine: the best
// serial pass next to the SSE2 lanes, both compiled exactly as the DLL is
// (freestanding, no run-time library), so the ratio is the DLL's own.
//
// Prints nanoseconds per pass for each path, best of several rounds, and
// the ratio; exits non-zero when the paths disagree on the frame.
#include <stddef.h>
#include <stdint.h>

#include "../../src/effect/FillPatterns.h"
#include "../../src/effect/FilterPass.h"

#include "../../tests/support/windows/Win32Console.h"

OSTREL_CONSOLE_WINAPI int __stdcall QueryPerformanceCounter(int64_t* count);
OSTREL_CONSOLE_WINAPI int __stdcall QueryPerformanceFrequency(int64_t* frequency);

namespace {

using namespace ostrel;
using console::Write;
using console::WriteNumber;

constexpr int PassesPerRound = 400;
constexpr int Rounds = 7;

uint8_t start[FrameSize], work[FrameSize], scalarResult[FrameSize];

int64_t Now() {
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    return count;
}

// Nanoseconds per pass, the best of Rounds rounds, each from `start`.
// Worked out in floating point: 64-bit division would need a run-time
// library this program does not have.
uint32_t TimePath(FilterPath path) {
    int64_t frequency = 1;
    QueryPerformanceFrequency(&frequency);
    double best = 0;
    for (int round = 0; round < Rounds; ++round) {
        __builtin_memcpy(work, start, FrameSize);
        const int64_t begin = Now();
        for (int pass = 0; pass < PassesPerRound; ++pass) FilterPassWith(path, work);
        const double seconds = static_cast<double>(Now() - begin) / static_cast<double>(frequency);
        const double nanoseconds = seconds * 1e9 / PassesPerRound;
        if (round == 0 || nanoseconds < best) best = nanoseconds;
    }
    return static_cast<uint32_t>(best);
}

int Run() {
    // A frame from start-up noise after many steps, as a running scene has.
    FillFrame(start, PatternNoise);
    for (int step = 0; step < 2000; ++step) FilterPassWith(FilterPath::Scalar, start);

    const uint32_t scalar = TimePath(FilterPath::Scalar);
    __builtin_memcpy(scalarResult, work, FrameSize);
    Write("Step/scalar ns per pass: ");
    WriteNumber(scalar);
    Write("\r\n");
    if (!FilterPathSupported(FilterPath::Sse2)) {
        Write("SSE2 path not built\r\n");
        return 1;
    }
    const uint32_t sse2 = TimePath(FilterPath::Sse2);
    Write("Step/sse2 ns per pass: ");
    WriteNumber(sse2);
    const uint32_t hundredths = scalar * 100 / (sse2 > 0 ? sse2 : 1);
    Write("\r\nratio scalar / sse2: ");
    WriteNumber(hundredths / 100);
    Write(hundredths % 100 < 10 ? ".0" : ".");
    WriteNumber(hundredths % 100);
    Write("x\r\n");
    for (int p = 0; p < FrameSize; ++p)
        if (work[p] != scalarResult[p]) {
            Write("the paths differ\r\n");
            return 1;
        }
    return 0;
}

}  // namespace

extern "C" void __stdcall BenchMain() { ExitProcess(static_cast<uint32_t>(Run())); }
