// The frame step of the 32-bit Windows module, timed under Wine: the best
// serial pass next to the SSE2 and, where the processor has it, the AVX2
// lanes, all compiled exactly as the DLL is (freestanding, no run-time
// library), so the ratios are the DLL's own.
//
// Prints nanoseconds per pass for each path, best of several rounds, and
// the ratios; exits non-zero when the paths disagree on the frame.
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

uint8_t start[FrameSize], work[FrameSize], serialResult[FrameSize];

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

// "ratio slow / fast: 1.23x"
void WriteRatio(const char* what, uint32_t slow, uint32_t fast) {
    const uint32_t hundredths = slow * 100 / (fast > 0 ? fast : 1);
    Write("ratio ");
    Write(what);
    Write(": ");
    WriteNumber(hundredths / 100);
    Write(hundredths % 100 < 10 ? ".0" : ".");
    WriteNumber(hundredths % 100);
    Write("x\r\n");
}

// Times `path` and checks that it ended on the serial pass's frame.
bool TimeAgainstSerial(FilterPath path, const char* name, uint32_t& nanoseconds) {
    nanoseconds = TimePath(path);
    Write("Step/");
    Write(name);
    Write(" ns per pass: ");
    WriteNumber(nanoseconds);
    Write("\r\n");
    for (int p = 0; p < FrameSize; ++p)
        if (work[p] != serialResult[p]) {
            Write("the paths differ\r\n");
            return false;
        }
    return true;
}

int Run() {
    // A frame from start-up noise after many steps, as a running scene has.
    FillFrame(start, PatternNoise);
    for (int step = 0; step < 2000; ++step) FilterPassWith(FilterPath::Serial, start);

    const uint32_t serial = TimePath(FilterPath::Serial);
    __builtin_memcpy(serialResult, work, FrameSize);
    Write("Step/serial ns per pass: ");
    WriteNumber(serial);
    Write("\r\n");
    if (!FilterPathSupported(FilterPath::Sse2)) {
        Write("SSE2 path not built\r\n");
        return 1;
    }
    uint32_t sse2 = 0, avx2 = 0;
    if (!TimeAgainstSerial(FilterPath::Sse2, "sse2", sse2)) return 1;
    const bool hasAvx2 = FilterPathSupported(FilterPath::Avx2);
    if (hasAvx2 && !TimeAgainstSerial(FilterPath::Avx2, "avx2", avx2)) return 1;
    WriteRatio("serial / sse2", serial, sse2);
    if (hasAvx2) {
        WriteRatio("serial / avx2", serial, avx2);
        WriteRatio("sse2 / avx2", sse2, avx2);
    } else {
        Write("this processor has no AVX2\r\n");
    }
    return 0;
}

}  // namespace

extern "C" void __stdcall BenchMain() { ExitProcess(static_cast<uint32_t>(Run())); }
