// The seven colour tables a scene can write into the host's BITMAPINFO.
// Start-up writes only Green; the other six exist because the scene's
// palette operation (NoiseScene::ApplyPalette) takes any preset number.
#pragma once

#include <ostrel/HostServices.h>
#include <ostrel/WindowsTypes.h>
#include <stdint.h>

namespace ostrel {

enum PalettePreset : uint32_t {
    QuadRamps = 0,  // gray, red, green and blue ramps of 64 entries each
    Gray = 1,
    Red = 2,
    Green = 3,  // the start-up palette
    Blue = 4,
    BlueToRed = 5,
    System = 6,  // the display's system palette
};

constexpr uint32_t PalettePresetCount = 7;
constexpr int ColourTableSize = 256;

// Writes all 256 entries of `table` with one of the computed presets,
// QuadRamps to BlueToRed, and returns true. Returns false and writes nothing
// for any other number, System included: its colours come from the display,
// which the scene reads and hands to WriteSystemPalette.
bool WritePalettePreset(RGBQUAD* table, uint32_t preset);

// The System preset: entry i of `table` takes the red, green and blue of
// the display's entry i (ColourTableSize of them), with rgbReserved 0.
void WriteSystemPalette(RGBQUAD* table, const KaltoPaletteEntry* display);

}  // namespace ostrel
