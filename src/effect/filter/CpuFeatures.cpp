// Whether the AVX2 path may run: the processor must have AVX2 and the
// system must save the 256-bit registers on a thread switch. Asked of the
// processor itself (cpuid, xgetbv), so it needs no system service. This
// file is compiled for the baseline instruction set: it runs before
// anything knows whether AVX2 may.
#include "CpuFeatures.h"

#if OSTREL_AVX2_PATH
#include <cpuid.h>

namespace ostrel::filter {

namespace {

bool AskProcessor() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool osSavesRegisters = (c & bit_OSXSAVE) != 0;
    if (!osSavesRegisters || (c & bit_AVX) == 0) return false;
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    const unsigned sseAndAvxState = 0x6;
    if ((low & sseAndAvxState) != sseAndAvxState) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & bit_AVX2) != 0;
}

// Where a hypervisor traps cpuid, one question takes microseconds, so the
// answer is kept once known. It is the same every time, and relaxed atomic
// accesses keep even two first questions at once well defined.
enum Answer : int { Unknown, No, Yes };
int avx2Answer = Unknown;

}  // namespace

bool ProcessorHasAvx2() {
    int answer = __atomic_load_n(&avx2Answer, __ATOMIC_RELAXED);
    if (answer == Unknown) {
        answer = AskProcessor() ? Yes : No;
        __atomic_store_n(&avx2Answer, answer, __ATOMIC_RELAXED);
    }
    return answer == Yes;
}

}  // namespace ostrel::filter

#endif
