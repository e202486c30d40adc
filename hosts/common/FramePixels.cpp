#include "FramePixels.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "OutputFile.h"

namespace kalto {
namespace {

struct PngFailure {
    std::jmp_buf jump;
    char message[200];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

// Everything libpng does, between setjmp and the end, in one C-like frame
// with nothing to destroy on the way out.
bool EncodePng(std::FILE* file, const uint8_t* frame, const RGBQUAD* colours, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, nullptr);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (info == nullptr) png_error(png, "out of memory");
    png_init_io(png, file);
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

void ExpandToRgb(const uint8_t* frame, const RGBQUAD* colours, uint8_t* rgb) {
    for (int p = 0; p < ostrel::FrameSize; ++p) {
        const RGBQUAD& colour = colours[frame[p]];
        *rgb++ = colour.rgbRed;
        *rgb++ = colour.rgbGreen;
        *rgb++ = colour.rgbBlue;
    }
}

bool WritePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                      bool overwrite, std::string& error) {
    std::FILE* file = CreateOutputStream(path, overwrite, error);
    if (file == nullptr) return false;
    PngFailure failure{};
    const bool encoded = EncodePng(file, frame, colours, failure);
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) {
        error = path + ": " + (encoded ? std::strerror(errno) : failure.message);
        return false;
    }
    return true;
}

}  // namespace kalto
