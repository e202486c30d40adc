/*
 * Gets frames either by running the scene module in this process or by decoding PNG, GIF and WebP
 * files, so that tests can compare the two. RenderInProcess, ReadPng and ReadGif give colour
 * indices with their palette, while ReadWebp gives plain RGB, the form ToRgb makes from a Picture.
 * The readers add a gtest failure when they return false, and what they have put into the caller's
 * object by then may be incomplete.
 */
#include "Pictures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>

#include <cstdio>

#include "Process.h"
#include "SceneHost.h"
#include "SceneModule.h"

namespace kalto::test {

std::vector<uint8_t> ToRgb(const Picture& picture) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (uint8_t index : picture.pixels) {
        const Colour& colour = picture.colours[index];
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return rgb;
}

std::vector<Picture> RenderInProcess(long frames, const KeyScript& keys) {
    // Stays set for the life of the process. A second call is reported as a failure but still
    // renders, with frames that need not match a fresh module's.
    static bool used = false;
    EXPECT_FALSE(used) << "the module's generator has already moved on in this process";
    used = true;
    std::string error;
    auto module = SceneModule::Open(OSTREL_MODULE_PATH, error);
    EXPECT_NE(module, nullptr) << error;
    std::vector<Picture> pictures;
    if (module == nullptr) return pictures;
    // Made after module and so destroyed before it, which keeps the module open for as long as the
    // host exists.
    SceneHost host(module->GetScene());
    RunFrames(
        host, frames, [&](long number) { return keys.KeysAt(number); },
        [&](const SceneHost& shown) {
            Picture picture;
            picture.pixels.assign(shown.Frame(), shown.Frame() + ostrel::FrameSize);
            for (int i = 0; i < ColourCount; ++i)
                picture.colours.push_back({shown.Colours()[i].rgbRed, shown.Colours()[i].rgbGreen,
                                           shown.Colours()[i].rgbBlue});
            pictures.push_back(std::move(picture));
            return true;
        });
    return pictures;
}

bool ReadPng(const std::string& path, Picture& picture) {
    // The low-level reader, to see the palette and the indices as stored.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << path << ": cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back to here with a nonzero value; the
    // file and both structs are therefore made before this point and freed in this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        ADD_FAILURE() << path << ": libpng could not read it";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Checked before the rows are read, because png_read_row writes as many bytes as the image's
    // own width asks for. Another layout leaves the pixels all zero.
    const bool palettized = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                            png_get_bit_depth(png, info) == 8 &&
                            png_get_image_width(png, info) == ostrel::FrameWidth &&
                            png_get_image_height(png, info) == ostrel::FrameHeight;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    // Without a palette in the file paletteSize stays 0 and the loop copies nothing. The palette
    // belongs to info, so it is copied before that is destroyed.
    png_get_PLTE(png, info, &palette, &paletteSize);
    picture.colours.clear();
    for (int i = 0; i < paletteSize; ++i)
        picture.colours.push_back({palette[i].red, palette[i].green, palette[i].blue});
    picture.pixels.assign(ostrel::FrameSize, 0);
    if (palettized)
        for (int y = 0; y < ostrel::FrameHeight; ++y)
            png_read_row(png, picture.pixels.data() + y * ostrel::FrameWidth, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    EXPECT_TRUE(palettized) << path << ": not a palettized 8-bit 320x200 PNG";
    EXPECT_EQ(paletteSize, 256) << path;
    return palettized && paletteSize == 256;
}

bool ReadGif(const std::string& path, std::vector<Picture>& pictures) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << path
                      << ": giflib could not read it: " << GifErrorString(gif ? gif->Error : code);
        if (gif) DGifCloseFile(gif, nullptr);
        return false;
    }
    bool whole = gif->SWidth == ostrel::FrameWidth && gif->SHeight == ostrel::FrameHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // An image's own colours take precedence over the file's; both can be absent, so null is
        // tested before ColorCount.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        whole = whole && map != nullptr && map->ColorCount == 256 && image.ImageDesc.Left == 0 &&
                image.ImageDesc.Top == 0 && image.ImageDesc.Width == ostrel::FrameWidth &&
                image.ImageDesc.Height == ostrel::FrameHeight && !image.ImageDesc.Interlace;
        // Leaves before the copy, as RasterBits is sure to hold FrameSize bytes only for an image
        // of full size. Images before this one stay in pictures.
        if (!whole) break;
        Picture picture;
        picture.localColours = image.ImageDesc.ColorMap != nullptr;
        picture.pixels.assign(image.RasterBits, image.RasterBits + ostrel::FrameSize);
        for (int c = 0; c < 256; ++c)
            picture.colours.push_back(
                {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) picture.delay = control.DelayTime;
        pictures.push_back(std::move(picture));
    }
    DGifCloseFile(gif, nullptr);
    EXPECT_TRUE(whole) << path << ": every image should be a whole 320x200 frame with 256 colours";
    return whole;
}

bool ReadWebp(const std::string& path, std::vector<WebpFrame>& frames) {
    const std::string bytes = ReadWholeFile(path);
    // data only points into bytes, which the decoder goes on reading, so bytes has to live until
    // the decoder is deleted.
    const WebPData data = {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info{};
    if (decoder == nullptr || !WebPAnimDecoderGetInfo(decoder, &info) ||
        info.canvas_width != ostrel::FrameWidth || info.canvas_height != ostrel::FrameHeight) {
        ADD_FAILURE() << path << ": libwebp could not read it as a 320x200 animation";
        WebPAnimDecoderDelete(decoder);
        return false;
    }
    bool opaque = true;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        WebpFrame frame{{}, 0};
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &frame.endsAt)) {
            ADD_FAILURE() << path << ": frame " << frames.size() << " cannot be decoded";
            WebPAnimDecoderDelete(decoder);
            return false;
        }
        for (int p = 0; p < ostrel::FrameSize; ++p) {
            // Pixel p is the four bytes from 4 * p: for p = 10 the colour is in 40 to 42 and the
            // alpha in 43. rgba is the decoder's own buffer, not the caller's, so the colours are
            // copied out before the next frame is asked for.
            frame.rgb.insert(frame.rgb.end(), rgba + 4 * p, rgba + 4 * p + 3);
            opaque = opaque && rgba[4 * p + 3] == 255;
        }
        frames.push_back(std::move(frame));
    }
    WebPAnimDecoderDelete(decoder);
    EXPECT_TRUE(opaque) << path << ": every pixel should be opaque";
    return opaque;
}

bool RowZeroIsStripes(const Picture& picture) {
    for (int x = 0; x < ostrel::FrameWidth; ++x) {
        // Column 8 gives 8 / 8 = 1, which is odd, so low is 128 and the indices 128 to 143 pass.
        const int low = (x / 8) % 2 ? 128 : 16;
        if (picture.pixels[x] < low || picture.pixels[x] > low + 15) return false;
    }
    return true;
}

}  // namespace kalto::test
