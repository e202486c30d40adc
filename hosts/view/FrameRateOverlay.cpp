/*
 * Formats a rate as text, finds the box it needs at the picture's lower left, and paints that box
 * block by block from a built-in table of bitmap letters. DrawOverlay gets its box from
 * OverlayArea, so a caller that asks OverlayArea which rows to redraw is told of the same pixels.
 * Both take the block size from PixelSize, which keeps box and letters in step.
 */
#include "FrameRateOverlay.h"

#include <algorithm>
#include <cstdio>

namespace kalto {
namespace {

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
constexpr int Advance = GlyphWidth + 1;
constexpr int Margin = 2;  // around the text, in glyph pixels

struct Glyph {
    char letter;
    uint8_t rows[GlyphHeight];  // the low five bits, leftmost first
};

constexpr Glyph Glyphs[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}},
    {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}},
    {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}},
    {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}},
    {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}},
    {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}},
    {'f', {0x06, 0x09, 0x08, 0x1c, 0x08, 0x08, 0x08}},
    {'p', {0x00, 0x00, 0x1e, 0x11, 0x1e, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0f, 0x10, 0x0e, 0x01, 0x1e}},
};

const Glyph* GlyphFor(char letter) {
    for (const Glyph& glyph : Glyphs)
        if (glyph.letter == letter) return &glyph;
    // A letter without a glyph is painted as plain paper but still takes its full advance.
    return nullptr;  // a space
}

// Glyph pixels are picture pixels: as large as the picture's scale.
int PixelSize(const PictureRect& picture) {
    // A picture 960 wide gives blocks of 3. One narrower than a frame would give 0, and
    // DrawOverlay divides and steps by this, hence the floor of 1.
    return std::max(1, picture.width / ostrel::FrameWidth);
}

}  // namespace

std::string FrameRateText(double fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f fps", fps);
    return text;
}

PictureRect OverlayArea(const PictureRect& picture, const std::string& text) {
    const int size = PixelSize(picture);
    // The gap after the last letter is dropped: "70.0 fps" takes 8 * 6 - 1 + 4 = 51 glyph pixels,
    // so 102 at scale 2.
    const int width =
        std::min(picture.width, (static_cast<int>(text.size()) * Advance - 1 + 2 * Margin) * size);
    const int height = std::min(picture.height, (GlyphHeight + 2 * Margin) * size);
    return {picture.x, picture.y + picture.height - height, width, height};
}

void DrawOverlay(const PictureRect& picture, const std::string& text, uint32_t ink, uint32_t paper,
                 const PixelBuffer& buffer) {
    const PictureRect area = OverlayArea(picture, text);
    const int size = PixelSize(picture);
    for (int y = area.y; y < area.y + area.height; y += size)
        for (int x = area.x; x < area.x + area.width; x += size) {
            // In glyph pixels from the text's top left corner.
            const int gx = (x - area.x) / size - Margin;
            const int gy = (y - area.y) / size - Margin;
            bool set = false;
            // The sign tests come first because the margin gives negative values, which must not
            // reach the text or row index. A remainder of 5 is the gap between letters.
            if (gx >= 0 && gy >= 0 && gy < GlyphHeight && gx % Advance < GlyphWidth &&
                static_cast<size_t>(gx / Advance) < text.size()) {
                const Glyph* glyph = GlyphFor(text[gx / Advance]);
                // Column 0 is bit 4: row 0x11 sets columns 0 and 4.
                set = glyph && (glyph->rows[gy] >> (GlyphWidth - 1 - gx % Advance) & 1) != 0;
            }
            // The last block is cut where the box was clipped to the picture.
            FillRect({x, y, std::min(size, area.x + area.width - x),
                      std::min(size, area.y + area.height - y)},
                     set ? ink : paper, buffer);
        }
}

}  // namespace kalto
