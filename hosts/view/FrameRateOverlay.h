// The frame rate shown over the picture's lower left corner, as screensaver
// hacks show theirs when asked (-fps): small bitmap digits, scaled with
// the picture.
#pragma once

#include <string>

#include "Letterbox.h"
#include "PictureScaler.h"

namespace kalto {

// "70.0 fps".
std::string FrameRateText(double fps);

// Where the text goes over `picture`: its box, background included.
PictureRect OverlayArea(const PictureRect& picture, const std::string& text);

// Draws `text` (digits, '.', ' ', 'f', 'p', 's') in `ink` on `paper`.
void DrawOverlay(const PictureRect& picture, const std::string& text, uint32_t ink, uint32_t paper,
                 const PixelBuffer& buffer);

}  // namespace kalto
