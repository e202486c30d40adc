// Turning a frame and its colour table into pictures.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <string>

namespace kalto {

constexpr int RgbFrameSize = ostrel::FrameSize * 3;

// Packed 8-bit red, green, blue for every pixel, row 0 first.
void ExpandToRgb(const uint8_t* frame, const RGBQUAD* colours, uint8_t* rgb);

// Writes the frame as a palettized PNG with the 256 colours. Refuses to
// replace an existing file unless `overwrite`. On failure returns false and
// sets `error`.
bool WritePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                      bool overwrite, std::string& error);

}  // namespace kalto
