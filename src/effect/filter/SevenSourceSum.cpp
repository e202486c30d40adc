#include "SevenSourceSum.h"

namespace ostrel::filter {
namespace {

int16_t SevenSum(const uint8_t* f) {
    int sum = 0;
#pragma GCC unroll 7
    for (int offset : SevenSourceOffsets) sum += Signed(f[offset]);
    return static_cast<int16_t>(sum);
}

}  // namespace

// Groups of a fixed size, which compilers turn into wide loads (the
// interior path of processors without a vector unit of ours).
void SumSevenSources(const uint8_t* __restrict frame, int begin, int count,
                     int16_t* __restrict sums) {
    constexpr int Group = 16;
    const uint8_t* __restrict f = frame + begin;
    int i = 0;
    for (; i + Group <= count; i += Group)
        for (int k = 0; k < Group; ++k) sums[i + k] = SevenSum(f + i + k);
    for (; i < count; ++i) sums[i] = SevenSum(f + i);
}

}  // namespace ostrel::filter
