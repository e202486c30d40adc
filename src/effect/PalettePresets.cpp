#include "PalettePresets.h"

namespace ostrel {
namespace {

RGBQUAD Colour(int red, int green, int blue) {
    return RGBQUAD{static_cast<uint8_t>(blue), static_cast<uint8_t>(green),
                   static_cast<uint8_t>(red), 0};
}

// k * (1/63) * top in single precision, truncated: for every k in 0..63 this
// is exactly floor(top * k / 63), with k = 63 giving top itself.
int RampValue(int k, float top) {
    const float step = 1.0f / 63.0f;
    return static_cast<int>(static_cast<float>(k) * step * top);
}

void WriteQuadRamps(RGBQUAD* table) {
    for (int k = 0; k < 64; ++k) {
        const int full = RampValue(k, 255.0f);
        table[k] = Colour(full, full, full);
        table[64 + k] = Colour(full, 0, 0);
        table[128 + k] = Colour(0, full, 0);
        table[192 + k] = Colour(0, 0, RampValue(k, 208.0f));
    }
}

template <typename EntryRule>
void WriteEach(RGBQUAD* table, EntryRule rule) {
    for (int i = 0; i < ColourTableSize; ++i) table[i] = rule(i);
}

}  // namespace

// The display's colours go to their own components, so they appear as the
// display has them.
void WriteSystemPalette(RGBQUAD* table, const KaltoPaletteEntry* display) {
    for (int i = 0; i < ColourTableSize; ++i)
        table[i] = Colour(display[i].red, display[i].green, display[i].blue);
}

bool WritePalettePreset(RGBQUAD* table, uint32_t preset) {
    switch (preset) {
        case QuadRamps:
            WriteQuadRamps(table);
            return true;
        case Gray:
            WriteEach(table, [](int i) { return Colour(i, i, i); });
            return true;
        case Red:
            WriteEach(table, [](int i) { return Colour(i, 0, 0); });
            return true;
        case Green:
            WriteEach(table, [](int i) { return Colour(0, i, 0); });
            return true;
        case Blue:
            WriteEach(table, [](int i) { return Colour(0, 0, i); });
            return true;
        case BlueToRed:
            WriteEach(table, [](int i) { return Colour(i, 0, 255 - i); });
            return true;
        default:
            return false;
    }
}

}  // namespace ostrel
