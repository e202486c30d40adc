/*
 * Fills a 320 by 200 frame row by row with one draw per pixel, used or not.
 */
#include "ReferenceFill.h"

#include "../../src/effect/SceneRand.h"

namespace ostrel::test {

void ReferenceFillFrame(uint8_t* frame, int number) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int d = SceneRand::Draw();
            int value = d % 256;
            // At x = 8, y = 4 and d = 37: 128 + 64 + 5 = 197.
            if (number == 1)
                value = ((x / 8) % 2 ? 128 : 16) + ((y / 4) % 2 ? 64 + d % 32 : d % 16);
            if (number == 2) value = y + d % 16;
            frame[y * 320 + x] = static_cast<uint8_t>(value);
        }
}

}  // namespace ostrel::test
