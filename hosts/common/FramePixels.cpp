#include "FramePixels.h"

#include <zlib.h>

#include <cstring>

#include "LiteralDeflate.h"

namespace kalto {
namespace {

void AppendBigEndian(uint32_t value, std::vector<uint8_t>& out) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk whose type and data `fill` appends; its length and check are
// worked out from what it appended.
template <typename Fill>
void AppendChunk(const char (&type)[5], std::vector<uint8_t>& png, Fill fill) {
    const size_t start = png.size();
    AppendBigEndian(0, png);
    png.insert(png.end(), type, type + 4);
    fill();
    const size_t length = png.size() - start - 8;
    for (int i = 0; i < 4; ++i) png[start + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    AppendBigEndian(
        static_cast<uint32_t>(crc32(0, png.data() + start + 4, static_cast<uInt>(length + 4))),
        png);
}

}  // namespace

// One table lookup and one four-byte store a pixel; each store's fourth
// byte is overwritten by the next pixel's first.
void ExpandToRgb(const uint8_t* frame, const RGBQUAD* colours, uint8_t* rgb) {
    uint8_t table[256][4];
    for (int i = 0; i < 256; ++i)
        table[i][0] = colours[i].rgbRed, table[i][1] = colours[i].rgbGreen,
        table[i][2] = colours[i].rgbBlue, table[i][3] = 0;
    const int last = ostrel::FrameSize - 1;
    for (int p = 0; p < last; ++p) std::memcpy(rgb + 3 * p, table[frame[p]], 4);
    std::memcpy(rgb + 3 * last, table[frame[last]], 3);
}

void ExpandToArgb(const uint8_t* frame, const RGBQUAD* colours, uint32_t* argb) {
    uint32_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = 0xff000000u | uint32_t{colours[i].rgbRed} << 16 |
                   uint32_t{colours[i].rgbGreen} << 8 | colours[i].rgbBlue;
    for (int p = 0; p < ostrel::FrameSize; ++p) argb[p] = table[frame[p]];
}

void EncodePalettedPng(const uint8_t* frame, const RGBQUAD* colours, std::vector<uint8_t>& png) {
    static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), std::begin(Signature), std::end(Signature));
    AppendChunk("IHDR", png, [&] {
        AppendBigEndian(ostrel::FrameWidth, png);
        AppendBigEndian(ostrel::FrameHeight, png);
        // 8 bits an index into a palette; deflate, rows filtered one by
        // one, not interlaced.
        png.insert(png.end(), {8, 3, 0, 0, 0});
    });
    AppendChunk("PLTE", png, [&] {
        for (int i = 0; i < 256; ++i)
            png.insert(png.end(), {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue});
    });
    // Each row after the filter it was given: none, which on these frames
    // compresses as well as any other.
    constexpr int Row = ostrel::FrameWidth + 1;
    uint8_t rows[Row * ostrel::FrameHeight];
    for (int y = 0; y < ostrel::FrameHeight; ++y) {
        rows[y * Row] = 0;
        std::memcpy(rows + y * Row + 1, frame + y * ostrel::FrameWidth, ostrel::FrameWidth);
    }
    AppendChunk("IDAT", png, [&] { AppendLiteralDeflate(rows, sizeof rows, png); });
    AppendChunk("IEND", png, [] {});
}

bool SavePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                     std::string& error) {
    std::vector<uint8_t> png;
    EncodePalettedPng(frame, colours, png);
    return OutputFile::WriteWhole(path, false, png.data(), png.size(), error);
}

}  // namespace kalto
