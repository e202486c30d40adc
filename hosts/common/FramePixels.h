// Turning a frame and its colour table into pictures.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OutputFile.h"

namespace kalto {

constexpr int RgbFrameSize = ostrel::FrameSize * 3;

// Packed 8-bit red, green, blue for every pixel, row 0 first.
void ExpandToRgb(const uint8_t* frame, const RGBQUAD* colours, uint8_t* rgb);
// 0xAARRGGBB for every pixel, opaque, row 0 first.
void ExpandToArgb(const uint8_t* frame, const RGBQUAD* colours, uint32_t* argb);

// The frame as a palettized PNG with the 256 colours, appended to `png`.
void EncodePalettedPng(const uint8_t* frame, const RGBQUAD* colours, std::vector<uint8_t>& png);

// Saves the frame as a PNG file at `path`, which must not exist yet; the
// file appears whole or not at all. On failure returns false and sets
// `error`.
bool SavePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                     std::string& error);

}  // namespace kalto
