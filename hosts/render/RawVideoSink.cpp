
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FramePixels.h"
#include "FrameSink.h"
#include "OutputFile.h"

namespace kalto {
namespace {

class RawVideoSink : public FrameSink {
public:
    RawVideoSink(std::string name, std::FILE* file, bool ownsFile)
        : name_(std::move(name)), file_(file), ownsFile_(ownsFile) {}
    ~RawVideoSink() override {
        if (ownsFile_ && file_ != nullptr) std::fclose(file_);
    }

    bool Write(long, const uint8_t* frame, const RGBQUAD* colours, std::string& error) override {
        ExpandToRgb(frame, colours, rgb_.data());
        if (std::fwrite(rgb_.data(), 1, rgb_.size(), file_) != rgb_.size()) {
            error = name_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    bool Finish(std::string& error) override {
        std::FILE* file = file_;
        file_ = nullptr;
        if ((ownsFile_ ? std::fclose(file) : std::fflush(file)) != 0) {
            error = name_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

private:
    std::string name_;
    std::FILE* file_;
    bool ownsFile_;
    std::vector<uint8_t> rgb_ = std::vector<uint8_t>(RgbFrameSize);
};

}  // namespace

std::unique_ptr<FrameSink> OpenRawVideo(const std::string& path, bool overwrite,
                                        std::string& error) {
    if (path == "-") return std::make_unique<RawVideoSink>("standard output", stdout, false);
    std::FILE* file = CreateOutputStream(path, overwrite, error);
    if (file == nullptr) return nullptr;
    return std::make_unique<RawVideoSink>(path, file, true);
}

}  // namespace kalto
