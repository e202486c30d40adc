// The fill patterns written the plain way, one SceneRand draw per pixel:
// the oracle for the fills that draw many numbers at once.
#pragma once

#include <cstdint>

namespace ostrel::test {

void ReferenceFillFrame(uint8_t* frame, int number);

}  // namespace ostrel::test
