#include "FillPatterns.h"

#include <ostrel/Scene.h>

#include "SceneRand.h"

namespace ostrel {
namespace {

template <typename PixelRule>
void FillRows(uint8_t* frame, PixelRule rule) {
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x)
            frame[y * FrameWidth + x] = static_cast<uint8_t>(rule(x, y, SceneRand::Draw()));
}

}  // namespace

void FillFrame(uint8_t* frame, int number) {
    switch (number) {
        case PatternBlocks:
            FillRows(frame, [](int x, int y, int d) {
                const int stripe = (x / 8) % 2 == 0 ? 16 : 128;
                const int band = (y / 4) % 2 == 0 ? d % 16 : 64 + d % 32;
                return stripe + band;
            });
            break;
        case PatternRows:
            FillRows(frame, [](int, int y, int d) { return y + d % 16; });
            break;
        default:
            FillRows(frame, [](int, int, int d) { return d % 256; });
            break;
    }
}

}  // namespace ostrel
