// One global colour table (frame 0's); a frame whose colours differ from it
// carries a local table. Each shown frame's image (its descriptor, any local
// table and its LZW data) is compressed by a job of its own; the main
// thread writes them in order, each after the control block with its delay,
// which is known once the next shown frame, or the end, is.
#include <deque>
#include <new>
#include <vector>

#include "FrameSink.h"
#include "GifLzw.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

using ostrel::FrameHeight;
using ostrel::FrameSize;
using ostrel::FrameWidth;

// 256 colours, red, green and blue, as a GIF's colour table holds them.
using ColourTable = std::vector<uint8_t>;

ColourTable ToColourTable(const RGBQUAD* colours) {
    ColourTable table;
    table.reserve(3 * 256);
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue});
    return table;
}

void AppendLittleEndian16(unsigned value, std::vector<uint8_t>& out) {
    out.insert(out.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

// A table of 256 colours follows: 0x80 says there is one, 7 its size
// (2 to the 7 + 1).
constexpr uint8_t ColourTableOf256 = 0x87;

// A frame's image as it follows its control block: the descriptor, a
// local table when its colours are not the global ones, the LZW data.
std::vector<uint8_t> CompressImage(const std::vector<uint8_t>& frame, const ColourTable& colours,
                                   const ColourTable& global) {
    std::vector<uint8_t> image = {0x2c};  // an image
    for (unsigned value : {0, 0, FrameWidth, FrameHeight}) AppendLittleEndian16(value, image);
    const bool local = colours != global;
    image.push_back(local ? ColourTableOf256 : 0);
    if (local) image.insert(image.end(), colours.begin(), colours.end());
    AppendGifImageData(frame.data(), frame.size(), image);
    return image;
}

struct CompressedImage {
    std::vector<uint8_t> bytes;
    std::string error;
};

class GifSink : public FrameSink {
public:
    GifSink(std::unique_ptr<OutputFile> file, GifTimeline timeline, WorkerPool& pool)
        : file_(std::move(file)), timeline_(timeline), images_(pool) {}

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
                     table = ToColourTable(colours), global = global_] {
            try {
                return CompressedImage{CompressImage(pixels, table, global), {}};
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
        static const uint8_t trailer = 0x3b;
        if (!file_->Write(&trailer, 1)) return Failed(error);
        return file_->Finish(error);
    }

    bool Commit(std::string& error) override { return file_->Commit(error); }

private:
    bool Failed(std::string& error) {
        error = file_->Failure();
        return false;
    }

    // The screen with frame 0's colours as the global table, looping forever.
    bool Begin(const RGBQUAD* colours, std::string& error) {
        global_ = ToColourTable(colours);
        std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a'};
        AppendLittleEndian16(FrameWidth, head);
        AppendLittleEndian16(FrameHeight, head);
        // The global table, of colours of 8 bits (7 << 4); background
        // colour 0, square pixels.
        head.insert(head.end(), {ColourTableOf256 | 7 << 4, 0, 0});
        head.insert(head.end(), global_.begin(), global_.end());
        // The application extension that loops: forever (0 times).
        head.insert(head.end(), {0x21, 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.',
                                 '0', 3, 1, 0, 0, 0});
        if (!file_->Write(head.data(), head.size())) return Failed(error);
        return true;
    }

    // Writes the oldest compressed image after its control block: its
    // delay, and the picture left in place under the next.
    bool PutOldest(std::string& error) {
        const CompressedImage image = images_.TakeOldest();
        const int delay = delays_.front();
        delays_.pop_front();
        if (!image.error.empty()) {
            error = file_->Name() + ": " + image.error;
            return false;
        }
        constexpr uint8_t LeaveInPlace = 1 << 2;
        const uint8_t control[] = {0x21,
                                   0xf9,
                                   4,
                                   LeaveInPlace,
                                   static_cast<uint8_t>(delay),
                                   static_cast<uint8_t>(delay >> 8),
                                   0,
                                   0};
        if (!file_->Write(control, sizeof control) ||
            !file_->Write(image.bytes.data(), image.bytes.size()))
            return Failed(error);
        return true;
    }

    std::unique_ptr<OutputFile> file_;
    GifTimeline timeline_;
    long lastShown_ = -1;
    ColourTable global_;
    OrderedJobs<CompressedImage> images_;
    std::deque<int> delays_;  // of the images not yet written, oldest first
};

}  // namespace

std::unique_ptr<FrameSink> MakeGif(std::unique_ptr<OutputFile> file, GifTimeline timeline,
                                   WorkerPool& pool) {
    return std::make_unique<GifSink>(std::move(file), timeline, pool);
}

}  // namespace kalto
