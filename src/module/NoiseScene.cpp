#include "NoiseScene.h"

#include "../effect/FillPatterns.h"
#include "../effect/FrameStep.h"
#include "../effect/PalettePresets.h"
#include "../effect/Panning.h"
#include "../platform/Platform.h"

namespace ostrel {

void* NoiseScene::operator new(size_t size) noexcept { return platform::AllocateBytes(size); }

void NoiseScene::operator delete(void* block) noexcept { platform::FreeBytes(block); }

// Step, Pan and PanPoll on a scene without a frame do nothing rather than
// write through a null pointer.
void NoiseScene::Step() {
    if (frame) StepFrame(frame);
}

void NoiseScene::Pan(int32_t, int32_t) { PanPoll(); }

void NoiseScene::PanPoll() {
    if (frame) PanFrame(frame);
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
void NoiseScene::ApplyPalette(int preset) {
    if (!host || !host->bitmapInfo) return;
    WritePalettePreset(host->bitmapInfo->bmiColors, static_cast<uint32_t>(preset));
}

}  // namespace ostrel
