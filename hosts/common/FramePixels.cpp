#include "FramePixels.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "OutputFile.h"

namespace kalto {
namespace {

struct PngFailure {
    std::jmp_buf jump;
    char message[200];
    OutputFile* file;
    bool writeFailed;
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

void OnPngWrite(png_structp png, png_bytep data, size_t size) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (!failure->file->Write(data, size)) {
        failure->writeFailed = true;
        png_error(png, "write failed");
    }
}

// The stream is written out by OutputFile::Finish.
void OnPngFlush(png_structp) {}

// Everything libpng does, between setjmp and the end, in one C-like frame
// with nothing to destroy on the way out.
bool EncodePng(const uint8_t* frame, const RGBQUAD* colours, PngFailure& failure) {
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
    png_set_write_fn(png, &failure, OnPngWrite, OnPngFlush);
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

bool WritePalettedPng(OutputFile& file, const uint8_t* frame, const RGBQUAD* colours,
                      std::string& error) {
    PngFailure failure{};
    failure.file = &file;
    if (EncodePng(frame, colours, failure)) return true;
    error = failure.writeFailed ? file.Failure() : file.Name() + ": " + failure.message;
    return false;
}

bool SavePalettedPng(const std::string& path, const uint8_t* frame, const RGBQUAD* colours,
                     std::string& error) {
    std::unique_ptr<OutputFile> file = OutputFile::Open(path, false, error);
    return file != nullptr && WritePalettedPng(*file, frame, colours, error) &&
           file->Finish(error) && file->Commit(error);
}

}  // namespace kalto
