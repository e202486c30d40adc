// Turning a frame and its colour table into pictures.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <string>

#include "OutputFile.h"

namespace kalto {

constexpr int RgbFrameSize = ostrel::FrameSize * 3;

// Packed 8-bit red, green, blue for every pixel, row 0 first.
void ExpandToRgb(const uint8_t* frame, const RGBQUAD* colours, uint8_t* rgb);

// Writes the frame as a palettized PNG with the 256 colours to `file`. On
// failure returns false and sets `error`.
bool WritePalettedPng(OutputFile& file, const uint8_t* frame, const RGBQUAD* colours,
                      std::string& error);

// Saves the frame as a PNG file at `path`, which must not exist yet; the
// file appears whole or not at all. On failure returns false and sets
// `error`.
bool SavePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                     std::string& error);

}  // namespace kalto
