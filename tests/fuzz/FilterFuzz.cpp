// Built by the fuzz sub-build (cmake/fuzz/CMakeLists.txt), run by tests/CMakeLists.txt.
// Arbitrary frames through every filter path this processor supports,
// compared with the reference pass. The input is tiled over the frame (an
// empty input gives a frame of zeros), and its first byte picks how many
// passes run, so runs also reach frames many steps old.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <cstdlib>
#include <initializer_list>

#include "../../src/effect/FilterPass.h"
#include "../support/ReferenceFilter.h"

namespace {

uint8_t start[ostrel::FrameSize], reference[ostrel::FrameSize], fast[ostrel::FrameSize];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ostrel;
    memset(start, 0, sizeof start);
    for (size_t i = 0; size != 0 && i < sizeof start; i += size)
        memcpy(start + i, data, sizeof start - i < size ? sizeof start - i : size);
    const int passes = 1 + (size != 0 ? data[0] % 4 : 0);

    memcpy(reference, start, sizeof start);
    for (int pass = 0; pass < passes; ++pass) test::ReferenceFilterPass(reference);
    for (FilterPath path : {FilterPath::Serial, FilterPath::Sse2, FilterPath::Avx2}) {
        if (!FilterPathSupported(path)) continue;
        memcpy(fast, start, sizeof start);
        for (int pass = 0; pass < passes; ++pass) FilterPassWith(path, fast);
        if (memcmp(fast, reference, sizeof fast) != 0) std::abort();
    }
    return 0;
}
