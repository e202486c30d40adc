#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FramePixels.h"
#include "FrameSink.h"
#include "OutputFile.h"

namespace kalto {
namespace {

class PngSequenceSink : public FrameSink {
public:
    PngSequenceSink(std::string folder, bool overwrite)
        : folder_(std::move(folder)), overwrite_(overwrite) {}

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        return WritePalettedPng(PngSequenceFile(folder_, number), frame, colours, overwrite_,
                                error);
    }
    bool Finish(std::string&) override { return true; }

private:
    std::string folder_;
    bool overwrite_;
};

}  // namespace

std::string PngSequenceFile(const std::string& folder, long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", number);
    const bool slashed = !folder.empty() && folder.back() == '/';
    return folder + (slashed ? "" : "/") + name;
}

std::unique_ptr<FrameSink> OpenPngSequence(const std::string& folder, long frames, bool overwrite,
                                           std::string& error) {
    struct stat status {};
    if (mkdir(folder.c_str(), 0777) != 0 &&
        (errno != EEXIST || stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
        error = folder + ": " + (errno == EEXIST ? "not a folder" : std::strerror(errno));
        return nullptr;
    }
    for (long number = 0; !overwrite && number < frames; ++number) {
        const std::string file = PngSequenceFile(folder, number);
        if (access(file.c_str(), F_OK) == 0) {
            error = file + ": " + NotOverwritten;
            return nullptr;
        }
    }
    return std::make_unique<PngSequenceSink>(folder, overwrite);
}

}  // namespace kalto
