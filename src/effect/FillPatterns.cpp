#include "FillPatterns.h"

#include <ostrel/Scene.h>

#include "SceneRand.h"

namespace ostrel {
namespace {

// A fill takes its draws sixteen at a time: lane i holds the state that
// draw i of the group leaves, and every lane jumps sixteen draws ahead for
// the next group. Each pixel gets the same draw, in the same order, as one
// draw at a time would give it; the lanes are independent, so compilers
// compute them in vector registers.
constexpr int Lanes = 16;
constexpr SceneRandJump NextGroup = SceneRand::JumpAhead(Lanes);
static_assert(FrameWidth % Lanes == 0, "a group never spans two rows");

struct GroupStart {
    SceneRandJump lane[Lanes];
};

constexpr GroupStart FirstGroup() {
    GroupStart start{};
    for (int i = 0; i < Lanes; ++i) start.lane[i] = SceneRand::JumpAhead(i + 1);
    return start;
}

template <typename PixelRule>
void FillRows(uint8_t* frame, PixelRule rule) {
    constexpr GroupStart first = FirstGroup();
    uint32_t lanes[Lanes];
    for (int i = 0; i < Lanes; ++i) lanes[i] = first.lane[i].Apply(SceneRand::state);
    SceneRand::state = SceneRand::JumpAhead(FrameSize).Apply(SceneRand::state);

    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; x += Lanes) {
            uint8_t* group = frame + y * FrameWidth + x;
            for (int i = 0; i < Lanes; ++i) {
                group[i] = static_cast<uint8_t>(rule(x + i, y, SceneRand::Result(lanes[i])));
                lanes[i] = NextGroup.Apply(lanes[i]);
            }
        }
}

}  // namespace

void FillFrame(uint8_t* frame, int number) {
    switch (number) {
        case PatternBlocks:
            FillRows(frame, [](int x, int y, int d) {
                // Written without branches so that the lanes stay in vectors:
                // d % 16 in even bands, 64 + d % 32 in odd ones (d >= 0).
                const int stripe = (x / 8) % 2 == 0 ? 16 : 128;
                const int oddBand = (y / 4) % 2;
                return stripe + 64 * oddBand + (d & (15 | oddBand << 4));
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
