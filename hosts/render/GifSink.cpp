// One global colour table (frame 0's); a frame whose colours differ from it
// carries a local table. Each shown frame's image (its descriptor, any local
// table and its LZW data) is compressed by a job of its own; the main
// thread writes them in order, each after the control block with its delay,
// which is known once the next shown frame, or the end, is.
#include <gif_lib.h>

#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "FrameSink.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

using ostrel::FrameHeight;
using ostrel::FrameSize;
using ostrel::FrameWidth;

using ColourMap = std::vector<GifColorType>;

ColourMap ToColourMap(const RGBQUAD* colours) {
    ColourMap map(256);
    for (int i = 0; i < 256; ++i)
        map[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue};
    return map;
}

bool Same(const ColourMap& a, const ColourMap& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// giflib's writer: into the OutputFile held as the GIF's user data.
int WriteToOutput(GifFileType* gif, const GifByteType* data, int size) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file != nullptr && file->Write(data, static_cast<size_t>(size)) ? size : 0;
}

// giflib's writer: at the end of the bytes held as the GIF's user data.
int AppendToBytes(GifFileType* gif, const GifByteType* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (bytes == nullptr) return 0;
    bytes->insert(bytes->end(), data, data + size);
    return size;
}

struct CompressedImage {
    std::vector<uint8_t> bytes;
    std::string error;  // giflib's reason
};

// A frame's image as it follows the screen in a GIF whose global table is
// `global`. giflib writes images only into a whole GIF: one is begun here
// and its screen cut off.
CompressedImage Compress(const std::vector<uint8_t>& frame, const ColourMap& colours,
                         const ColourMap& global) {
    CompressedImage image;
    int code = 0;
    GifFileType* gif = EGifOpen(&image.bytes, AppendToBytes, &code);
    if (gif == nullptr) {
        image.error = GifErrorString(code);
        return image;
    }
    ColorMapObject* screen = GifMakeMapObject(256, global.data());
    ColorMapObject* local = Same(colours, global) ? nullptr : GifMakeMapObject(256, colours.data());
    bool done = screen != nullptr && (local != nullptr || Same(colours, global)) &&
                EGifPutScreenDesc(gif, FrameWidth, FrameHeight, 8, 0, screen) == GIF_OK;
    const size_t screenSize = image.bytes.size();
    done = done && EGifPutImageDesc(gif, 0, 0, FrameWidth, FrameHeight, false, local) == GIF_OK;
    // giflib keeps its own copy of a local table and may drop it without
    // freeing it: free it now that the image has begun.
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
    for (int y = 0; y < FrameHeight && done; ++y)
        done = EGifPutLine(gif, const_cast<GifByteType*>(frame.data()) + y * FrameWidth,
                           FrameWidth) == GIF_OK;
    if (!done)
        image.error = GifErrorString(gif->Error != 0 ? gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM);
    GifFreeMapObject(screen);
    GifFreeMapObject(local);
    // Closed without its trailer.
    gif->UserData = nullptr;
    EGifCloseFile(gif, nullptr);
    if (done) image.bytes.erase(image.bytes.begin(), image.bytes.begin() + screenSize);
    return image;
}

class GifSink : public FrameSink {
public:
    GifSink(std::unique_ptr<OutputFile> file, GifFileType* gif, GifTimeline timeline,
            WorkerPool& pool)
        : file_(std::move(file)), gif_(gif), timeline_(timeline), images_(pool) {}
    ~GifSink() override {
        if (gif_ == nullptr) return;
        // Freed without writing the trailer of an output that is dropped.
        gif_->UserData = nullptr;
        EGifCloseFile(gif_, nullptr);
    }

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        if (lastShown_ < 0) {
            if (!Begin(colours, error)) return false;
        } else if (!timeline_.Shows(number, lastShown_)) {
            return true;
        } else {
            delays_.push_back(timeline_.DelayOf(lastShown_, number));
        }
        lastShown_ = number;
        images_.Add([number, pixels = std::vector<uint8_t>(frame, frame + FrameSize),
                     map = ToColourMap(colours), global = global_] {
            try {
                return Compress(pixels, map, global);
            } catch (const std::bad_alloc&) {
                return CompressedImage{
                    {}, "out of memory while compressing frame " + std::to_string(number)};
            }
        });
        while (images_.Size() >= images_.Window() && !delays_.empty())
            if (!PutOldest(error)) return false;
        return true;
    }

    bool Finish(std::string& error) override {
        if (lastShown_ >= 0) delays_.push_back(timeline_.DelayOf(lastShown_, timeline_.Frames()));
        while (!images_.Empty())
            if (!PutOldest(error)) return false;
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
        global_ = ToColourMap(colours);
        ColorMapObject* map = GifMakeMapObject(256, global_.data());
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

    // Writes the oldest compressed image after its control block.
    bool PutOldest(std::string& error) {
        const CompressedImage image = images_.TakeOldest();
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = delays_.front();
        delays_.pop_front();
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_OK)
            return Failed(error);
        if (!image.error.empty()) {
            error = file_->Name() + ": " + image.error;
            return false;
        }
        if (!file_->Write(image.bytes.data(), image.bytes.size())) return Failed(error);
        return true;
    }

    std::unique_ptr<OutputFile> file_;
    GifFileType* gif_;
    GifTimeline timeline_;
    long lastShown_ = -1;
    ColourMap global_;
    OrderedJobs<CompressedImage> images_;
    std::deque<int> delays_;  // of the images not yet written, oldest first
};

}  // namespace

std::unique_ptr<FrameSink> MakeGif(std::unique_ptr<OutputFile> file, GifTimeline timeline,
                                   WorkerPool& pool, std::string& error) {
    int code = 0;
    GifFileType* gif = EGifOpen(file.get(), WriteToOutput, &code);
    if (gif == nullptr) {
        error = file->Name() + ": " + GifErrorString(code);
        return nullptr;
    }
    return std::make_unique<GifSink>(std::move(file), gif, timeline, pool);
}

}  // namespace kalto
