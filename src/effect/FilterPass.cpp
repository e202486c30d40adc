#include "FilterPass.h"

#include "filter/FilterParts.h"

namespace ostrel {

bool FilterPathSupported(FilterPath path) {
    switch (path) {
        case FilterPath::Scalar:
            return true;
        case FilterPath::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case FilterPath::Avx2:
            return filter::ProcessorHasAvx2();
        case FilterPath::WasmSimd:
#if defined(__wasm_simd128__)
            return true;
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
    return FilterPath::Scalar;
}

void FilterPassWith(FilterPath path, uint8_t* frame) {
    if (!FilterPathSupported(path)) path = FilterPath::Scalar;
    switch (path) {
        case FilterPath::Avx2:
            filter::FilterHead(frame, filter::Avx2Chain);
            filter::Avx2Interior(frame);
            break;
        case FilterPath::Sse2:
            filter::FilterHead(frame, filter::Sse2Chain);
            filter::Sse2Interior(frame);
            break;
        case FilterPath::WasmSimd:
            filter::FilterHead(frame, filter::WasmSimdChain);
            filter::WasmSimdInterior(frame);
            break;
        case FilterPath::Scalar:
            filter::FilterHead(frame, filter::SerialChain);
            filter::SerialInterior(frame);
            break;
    }
    filter::FilterLastPixel(frame);
}

void FilterPass(uint8_t* frame) { FilterPassWith(FastestFilterPath(), frame); }

}  // namespace ostrel
