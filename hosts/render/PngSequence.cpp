#include "PngSequence.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FilePaths.h"
#include "FrameFolder.h"
#include "FramePixels.h"

namespace kalto {

std::string PngSequenceName(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", number);
    return name;
}

std::string PngSequenceFile(const std::string& folder, long number) {
    return InFolder(folder, PngSequenceName(number));
}

long PngSequenceNumber(const std::string& name) {
    const size_t digits = name.size() - std::strlen("frame-.png");
    if (name.size() < std::strlen("frame-000000.png") || digits > 12 ||
        name.compare(0, 6, "frame-") != 0 || name.compare(name.size() - 4, 4, ".png") != 0)
        return -1;
    for (size_t i = 6; i < 6 + digits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    const long number = std::strtol(name.c_str() + 6, nullptr, 10);
    // Only the name this program gives that frame: frame-0000001.png is not.
    return PngSequenceName(number) == name ? number : -1;
}

std::unique_ptr<FrameSink> OpenPngSequence(const std::string& folder, bool overwrite,
                                           WorkerPool& pool, std::string& error) {
    static const FrameFileFormat png{
        "a PNG sequence", PngSequenceName,
        [](const std::string& name) { return PngSequenceNumber(name) >= 0; }, EncodePalettedPng};
    return OpenFrameFolder(folder, overwrite, png, pool, error);
}

}  // namespace kalto
