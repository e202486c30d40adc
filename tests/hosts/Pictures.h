// Frames as the tests compare them: pixels and the colours they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KeyScript.h"

namespace kalto::test {

struct Colour {
    uint8_t red, green, blue;
    bool operator==(const Colour& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

struct Picture {
    std::vector<uint8_t> pixels;  // 64000 colour indices
    std::vector<Colour> colours;  // 256
    int delay = 0;                // GIF only: hundredths of a second
    bool localColours = false;    // GIF only: the image has colours of its own
};

// Packed rgb24, the way the raw output shows a picture.
std::vector<uint8_t> ToRgb(const Picture& picture);

// The first `frames` frames of the built module with these keys, made in
// this process through the host library: what the renderer should write.
// A fresh module's generator is needed, so only once per process.
std::vector<Picture> RenderInProcess(long frames, const KeyScript& keys);

// Read back with libpng and giflib; false with a gtest failure added when
// the file cannot be read.
bool ReadPng(const std::string& path, Picture& picture);
bool ReadGif(const std::string& path, std::vector<Picture>& pictures);

// An animated WebP as libwebp's demuxer composes it: each frame as packed
// rgb24 and the time it ends, in milliseconds. False with a gtest failure
// added when it cannot be read or has transparent pixels.
struct WebpFrame {
    std::vector<uint8_t> rgb;
    int endsAt;
};
bool ReadWebp(const std::string& path, std::vector<WebpFrame>& frames);

// The first row of pattern 1: stripes of 16-31 and 128-143, eight pixels
// each.
bool RowZeroIsStripes(const Picture& picture);

}  // namespace kalto::test
