#include "FilterPass.h"

#include "filter/CpuFeatures.h"
#include "filter/FrameEnds.h"
#include "filter/PathInteriors.h"

namespace ostrel {
namespace {

using Pass = void (*)(uint8_t* frame);

// A whole pass: the head through the path's chain, its interior, the last
// pixel.
template <filter::StretchChain chain, void (*interior)(uint8_t*)>
void PassThrough(uint8_t* frame) {
    filter::FilterHead(frame, chain);
    interior(frame);
    filter::FilterLastPixel(frame);
}

// The pass of a path this build has.
Pass PassOf(FilterPath path) {
    switch (path) {
#if OSTREL_AVX2_PATH
        case FilterPath::Avx2:
            return PassThrough<filter::Avx2Chain, filter::Avx2Interior>;
#endif
#if OSTREL_SSE2_PATH
        case FilterPath::Sse2:
            return PassThrough<filter::Sse2Chain, filter::Sse2Interior>;
#endif
#if OSTREL_WASM_SIMD_PATH
        case FilterPath::WasmSimd:
            return PassThrough<filter::WasmSimdChain, filter::WasmSimdInterior>;
#endif
        default:
            return PassThrough<filter::SerialChain, filter::SerialInterior>;
    }
}

// FilterPass goes through this pointer: the first pass chooses the path and
// puts it here. Choosing is the same every time, so two first passes at
// once store the same value; relaxed atomic accesses keep that defined.
void ChooseAndPass(uint8_t* frame);
Pass fastestPass = ChooseAndPass;

void ChooseAndPass(uint8_t* frame) {
    const Pass pass = PassOf(FastestFilterPath());
    __atomic_store_n(&fastestPass, pass, __ATOMIC_RELAXED);
    pass(frame);
}

}  // namespace

bool FilterPathSupported(FilterPath path) {
    switch (path) {
        case FilterPath::Serial:
            return true;
        case FilterPath::Sse2:
            return OSTREL_SSE2_PATH != 0;
        case FilterPath::WasmSimd:
            return OSTREL_WASM_SIMD_PATH != 0;
        case FilterPath::Avx2:
#if OSTREL_AVX2_PATH
            return filter::ProcessorHasAvx2();
#else
            return false;
#endif
    }
    return false;
}

FilterPath FastestFilterPath() {
    if (FilterPathSupported(FilterPath::Avx2)) return FilterPath::Avx2;
    if (FilterPathSupported(FilterPath::Sse2)) return FilterPath::Sse2;
    if (FilterPathSupported(FilterPath::WasmSimd)) return FilterPath::WasmSimd;
    return FilterPath::Serial;
}

void FilterPassWith(FilterPath path, uint8_t* frame) {
    PassOf(FilterPathSupported(path) ? path : FilterPath::Serial)(frame);
}

void FilterPass(uint8_t* frame) { __atomic_load_n(&fastestPass, __ATOMIC_RELAXED)(frame); }

}  // namespace ostrel
