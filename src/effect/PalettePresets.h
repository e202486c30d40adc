// The seven colour tables a scene can write into the host's BITMAPINFO.
#pragma once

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

// Writes all 256 entries of `table` with `preset` and returns true; returns
// false and writes nothing when the preset is unknown.
bool WritePalettePreset(RGBQUAD* table, uint32_t preset);

}  // namespace ostrel
