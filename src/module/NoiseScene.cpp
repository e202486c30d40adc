#include "NoiseScene.h"

#include "../effect/FillPatterns.h"
#include "../effect/FrameStep.h"
#include "../effect/PalettePresets.h"
#include "../effect/Panning.h"
#include "../platform/Platform.h"

namespace ostrel {

void* NoiseScene::operator new(size_t size) noexcept { return platform::AllocateBytes(size); }

void NoiseScene::operator delete(void* block) noexcept { platform::FreeBytes(block); }

namespace {

// Keys are asked through the window of the HostView set last: the host's
// own services off Windows (no HostView, no services), ignored on Windows.
void* WindowOf(const HostView* view) { return view ? view->window : nullptr; }

// Each pair's second key is asked only when the first is up: Up wins over
// Down, Right over Left.
VerticalMove HeldVerticalMove(void* window) {
    if (platform::IsKeyDown(window, platform::KeyUp)) return VerticalMove::Up;
    if (platform::IsKeyDown(window, platform::KeyDown)) return VerticalMove::Down;
    return VerticalMove::None;
}

HorizontalMove HeldHorizontalMove(void* window) {
    if (platform::IsKeyDown(window, platform::KeyRight)) return HorizontalMove::Right;
    if (platform::IsKeyDown(window, platform::KeyLeft)) return HorizontalMove::Left;
    return HorizontalMove::None;
}

}  // namespace

// Step, Pan and PanPoll on a scene without a frame do nothing (and ask no
// key) rather than write through a null pointer.
void NoiseScene::Step() {
    if (frame) StepFrame(frame, platform::IsKeyDown(WindowOf(host), platform::KeyReturn));
}

void NoiseScene::Pan(int32_t, int32_t) { PanPoll(); }

void NoiseScene::PanPoll() {
    if (!frame) return;
    const VerticalMove vertical = HeldVerticalMove(WindowOf(host));
    PanFrame(frame, vertical, HeldHorizontalMove(WindowOf(host)));
}

// The repaint request goes out before the fill, so the host shows the new
// colours over whatever its frame held. A null frame still gets the palette
// and the repaint, but no fill, and the scene does not become ready.
void NoiseScene::Attach(uint8_t* pixels) {
    frame = pixels;
    lastPixel = FrameSize - 1;
    if (host) {
        ApplyPalette(Green);
        platform::RequestRepaint(host->window);
    }
    if (!frame) return;
    FillPattern(PatternNoise);
    ready = 1;
}

void NoiseScene::FillPattern(int number) {
    if (frame) FillFrame(frame, number);
}

// The preset is taken as unsigned, so negative numbers are unknown presets.
// Only the System preset asks the display; the table it reads into starts
// black, so a display without a system palette gives black entries.
void NoiseScene::ApplyPalette(int preset) {
    if (!host || !host->bitmapInfo) return;
    RGBQUAD* table = host->bitmapInfo->bmiColors;
    if (static_cast<uint32_t>(preset) != System) {
        WritePalettePreset(table, static_cast<uint32_t>(preset));
        return;
    }
    platform::PaletteEntry display[platform::SystemPaletteSize] = {};
    platform::ReadSystemPalette(host->window, display);
    WriteSystemPalette(table, display);
}

}  // namespace ostrel
