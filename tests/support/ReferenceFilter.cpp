/*
 * Filters the frame in place, so sources before p already hold this pass's new values.
 */
#include "ReferenceFilter.h"

namespace ostrel::test {
namespace {

constexpr int Size = 64000;

int Wrapped(int a) {
    // -642 gives 64000 - 200 * 2 = 63600; -320 gives 64000, which the caller turns into 0.
    if (a < 0) return 64000 - 200 * ((-a) % 320);
    if (a >= 64000) return 200 * (a % 320);
    return a;
}

}  // namespace

void ReferenceFilterPass(uint8_t* frame) {
    const int offsets[8] = {-642, -638, -1, 1, 0, -321, -319, -320};
    for (int p = 0; p < Size; ++p) {
        int sum = 0;
        for (int offset : offsets) {
            int a = p + offset;
            if (a < 0 || a >= Size) a = Wrapped(a);
            if (a == Size) a = 0;  // one past the frame reads index 0
            sum += static_cast<int8_t>(frame[a]);
        }
        // Division truncates toward zero: -13 / 7 is -1.
        frame[p] = static_cast<uint8_t>(sum / 7);
    }
}

}  // namespace ostrel::test
