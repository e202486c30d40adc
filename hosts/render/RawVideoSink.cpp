/*
 * Turns each frame into packed RGB with that frame's own colours and appends it to the output file
 * before Write returns. The frame number is ignored and no header is written, so the file's order
 * is simply the order of the calls.
 */
#include <vector>

#include "FramePixels.h"
#include "FrameSink.h"

namespace kalto {
namespace {

class RawVideoSink : public FrameSink {
public:
    explicit RawVideoSink(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

    bool Write(long, const uint8_t* frame, const RGBQUAD* colours, std::string& error) override {
        ExpandToRgb(frame, colours, rgb_.data());
        if (file_->Write(rgb_.data(), rgb_.size())) return true;
        error = file_->Failure();
        return false;
    }
    bool Finish(std::string& error) override { return file_->Finish(error); }
    bool Commit(std::string& error) override { return file_->Commit(error); }

private:
    std::unique_ptr<OutputFile> file_;
    // Sized once and overwritten by each Write, so frames cannot be expanded concurrently through
    // one sink.
    std::vector<uint8_t> rgb_ = std::vector<uint8_t>(RgbFrameSize);
};

}  // namespace

std::unique_ptr<FrameSink> MakeRawVideo(std::unique_ptr<OutputFile> file) {
    return std::make_unique<RawVideoSink>(std::move(file));
}

}  // namespace kalto
