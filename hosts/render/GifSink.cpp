// One global colour table (frame 0's); a frame whose colours differ from it
// carries a local table. The frame waiting for its delay is held back until
// the next shown frame, or the end, is known.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "FrameSink.h"

namespace kalto {
namespace {

using ostrel::FrameHeight;
using ostrel::FrameSize;
using ostrel::FrameWidth;

void ToColourMap(const RGBQUAD* colours, GifColorType* map) {
    for (int i = 0; i < 256; ++i)
        map[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue};
}

// giflib's writer: into the OutputFile held as the GIF's user data.
int WriteToOutput(GifFileType* gif, const GifByteType* data, int size) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file != nullptr && file->Write(data, static_cast<size_t>(size)) ? size : 0;
}

class GifSink : public FrameSink {
public:
    GifSink(std::unique_ptr<OutputFile> file, GifFileType* gif, GifTimeline timeline)
        : file_(std::move(file)), gif_(gif), timeline_(timeline) {}
    ~GifSink() override {
        if (gif_ == nullptr) return;
        // Freed without writing the trailer of an output that is dropped.
        gif_->UserData = nullptr;
        EGifCloseFile(gif_, nullptr);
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
        return file_->Finish(error);
    }

    bool Commit(std::string& error) override { return file_->Commit(error); }

private:
    // giflib calls every failed write a full disk: the file knows why.
    bool Failed(int code, std::string& error) {
        error = file_->Failed() ? file_->Failure() : file_->Name() + ": " + GifErrorString(code);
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

    std::unique_ptr<OutputFile> file_;
    GifFileType* gif_;
    GifTimeline timeline_;
    long pending_ = -1;
    std::vector<GifByteType> frame_ = std::vector<GifByteType>(FrameSize);
    GifColorType colours_[256] = {};
    GifColorType global_[256] = {};
};

}  // namespace

std::unique_ptr<FrameSink> MakeGif(std::unique_ptr<OutputFile> file, GifTimeline timeline,
                                   std::string& error) {
    int code = 0;
    GifFileType* gif = EGifOpen(file.get(), WriteToOutput, &code);
    if (gif == nullptr) {
        error = file->Name() + ": " + GifErrorString(code);
        return nullptr;
    }
    return std::make_unique<GifSink>(std::move(file), gif, timeline);
}

}  // namespace kalto
