// The filter pass written the plain way, pixel by pixel with a range test
// on every source: the oracle every faster pass is compared with.
#pragma once

#include <stdint.h>

namespace ostrel::test {

void ReferenceFilterPass(uint8_t* frame);

}  // namespace ostrel::test
