// One global colour table (frame 0's); a frame whose colours differ from it
// carries a local table. The frame waiting for its delay is held back until
// the next shown frame, or the end, is known.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "FrameSink.h"
#include "OutputFile.h"

namespace kalto {
namespace {

using ostrel::FrameHeight;
using ostrel::FrameSize;
using ostrel::FrameWidth;

void ToColourMap(const RGBQUAD* colours, GifColorType* map) {
    for (int i = 0; i < 256; ++i)
        map[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue};
}

class GifSink : public FrameSink {
public:
    GifSink(std::string path, GifFileType* gif, GifTimeline timeline)
        : path_(std::move(path)), gif_(gif), timeline_(timeline) {}
    ~GifSink() override {
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
    }

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        if (pending_ < 0) {
            if (!Begin(colours, error)) return false;
        } else if (!timeline_.Shows(number, pending_)) {
            return true;
        } else if (!PutPending(number, error)) {
            return false;
        }
        pending_ = number;
        std::memcpy(frame_.data(), frame, FrameSize);
        ToColourMap(colours, colours_);
        return true;
    }

    bool Finish(std::string& error) override {
        if (pending_ >= 0 && !PutPending(timeline_.Frames(), error)) return false;
        int code = 0;
        GifFileType* gif = gif_;
        gif_ = nullptr;
        if (EGifCloseFile(gif, &code) != GIF_OK) return Failed(code, error);
        return true;
    }

private:
    bool Failed(int code, std::string& error) {
        error = path_ + ": " + GifErrorString(code);
        return false;
    }
    bool Failed(std::string& error) { return Failed(gif_->Error, error); }

    // The screen with frame 0's colours as the global table, looping forever.
    bool Begin(const RGBQUAD* colours, std::string& error) {
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        ToColourMap(colours, map->Colors);
        std::memcpy(global_, map->Colors, sizeof global_);
        EGifSetGifVersion(gif_, true);
        const bool put = EGifPutScreenDesc(gif_, FrameWidth, FrameHeight, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        static const GifByteType loopForever[] = {1, 0, 0};
        if (!put || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
            EGifPutExtensionBlock(gif_, 3, loopForever) != GIF_OK ||
            EGifPutExtensionTrailer(gif_) != GIF_OK)
            return Failed(error);
        return true;
    }

    // Writes the held frame, shown until frame `next` starts.
    bool PutPending(long next, std::string& error) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = timeline_.DelayOf(pending_, next);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_OK)
            return Failed(error);

        ColorMapObject* local = nullptr;
        if (std::memcmp(colours_, global_, sizeof global_) != 0) {
            local = GifMakeMapObject(256, colours_);
        }
        const bool described =
            EGifPutImageDesc(gif_, 0, 0, FrameWidth, FrameHeight, false, local) == GIF_OK;
        GifFreeMapObject(local);
        // giflib keeps its own copy of a local table and may drop it
        // without freeing it when the next image has none: free it now.
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
        if (!described) return Failed(error);
        for (int y = 0; y < FrameHeight; ++y)
            if (EGifPutLine(gif_, frame_.data() + y * FrameWidth, FrameWidth) != GIF_OK)
                return Failed(error);
        return true;
    }

    std::string path_;
    GifFileType* gif_;
    GifTimeline timeline_;
    long pending_ = -1;
    std::vector<GifByteType> frame_ = std::vector<GifByteType>(FrameSize);
    GifColorType colours_[256] = {};
    GifColorType global_[256] = {};
};

}  // namespace

std::unique_ptr<FrameSink> OpenGif(const std::string& path, GifTimeline timeline, bool overwrite,
                                   std::string& error) {
    const int descriptor = CreateOutputFile(path, overwrite, error);
    if (descriptor < 0) return nullptr;
    int code = 0;
    // EGifCloseFile closes the descriptor with the file.
    GifFileType* gif = EGifOpenFileHandle(descriptor, &code);
    if (gif == nullptr) {
        error = path + ": " + GifErrorString(code);
        return nullptr;
    }
    return std::make_unique<GifSink>(path, gif, timeline);
}

}  // namespace kalto
