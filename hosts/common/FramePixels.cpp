#include "FramePixels.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace kalto {
namespace {

struct PngEncoding {
    std::jmp_buf jump;
    char message[200];
    std::vector<uint8_t>* bytes;
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* encoding = static_cast<PngEncoding*>(png_get_error_ptr(png));
    std::snprintf(encoding->message, sizeof encoding->message, "%s", message);
    std::longjmp(encoding->jump, 1);
}

void OnPngWrite(png_structp png, png_bytep data, size_t size) {
    auto* encoding = static_cast<PngEncoding*>(png_get_error_ptr(png));
    encoding->bytes->insert(encoding->bytes->end(), data, data + size);
}

void OnPngFlush(png_structp) {}

// Everything libpng does, between setjmp and the end, in one C-like frame
// with nothing to destroy on the way out.
bool Encode(const uint8_t* frame, const RGBQUAD* colours, PngEncoding& encoding) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnPngError, nullptr);
    if (png == nullptr) {
        std::snprintf(encoding.message, sizeof encoding.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(encoding.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (info == nullptr) png_error(png, "out of memory");
    png_set_write_fn(png, &encoding, OnPngWrite, OnPngFlush);
    // The frames are noise to a string matcher: Huffman coding alone is
    // much faster than zlib's default, for a few more bytes.
    png_set_compression_strategy(png, Z_HUFFMAN_ONLY);
    png_set_IHDR(png, info, ostrel::FrameWidth, ostrel::FrameHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue};
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < ostrel::FrameHeight; ++y)
        png_write_row(png, frame + y * ostrel::FrameWidth);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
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

bool EncodePalettedPng(const uint8_t* frame, const RGBQUAD* colours, std::vector<uint8_t>& png,
                       std::string& message) {
    PngEncoding encoding{};
    encoding.bytes = &png;
    if (Encode(frame, colours, encoding)) return true;
    message = encoding.message;
    return false;
}

bool SavePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                     std::string& error) {
    std::vector<uint8_t> png;
    std::string message;
    if (!EncodePalettedPng(frame, colours, png, message)) {
        error = path + ": " + message;
        return false;
    }
    std::unique_ptr<OutputFile> file = OutputFile::Open(path, false, error);
    if (file == nullptr) return false;
    if (!file->Write(png.data(), png.size())) {
        error = file->Failure();
        return false;
    }
    return file->Finish(error) && file->Commit(error);
}

}  // namespace kalto
