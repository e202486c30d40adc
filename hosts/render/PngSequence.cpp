#include "PngSequence.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FilePaths.h"
#include "FrameFolder.h"
#include "FramePixels.h"

namespace kalto {
namespace {

// A frame file's name: its number, in six digits or more, between these.
constexpr char Before[] = "frame-";
constexpr char After[] = ".png";
constexpr size_t FewestDigits = 6;
constexpr size_t MostDigits = 12;

}  // namespace

std::string PngSequenceName(long number) {
    // Room for the longest 64-bit number: 6 characters before, 20 with its sign, 4 after and the
    // null make 31.
    char name[32];
    std::snprintf(name, sizeof name, "%s%0*ld%s", Before, static_cast<int>(FewestDigits), number,
                  After);
    return name;
}

std::string PngSequenceFile(const std::string& folder, long number) {
    return InFolder(folder, PngSequenceName(number));
}

long PngSequenceNumber(const std::string& name) {
    const size_t before = std::strlen(Before), after = std::strlen(After);
    // The length is checked first, so that the subtractions of `after` below cannot wrap round on
    // a short name.
    if (name.size() < before + FewestDigits + after || name.size() > before + MostDigits + after ||
        name.compare(0, before, Before) != 0 ||
        name.compare(name.size() - after, after, After) != 0)
        return -1;
    for (size_t i = before; i < name.size() - after; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    // strtol stops at the dot. Seven digits can be right: frame-1000000.png gives 1000000, which
    // is named the same again.
    const long number = std::strtol(name.c_str() + before, nullptr, 10);
    // Only the name this program gives that frame: frame-0000001.png is not.
    return PngSequenceName(number) == name ? number : -1;
}

std::unique_ptr<FrameSink> OpenPngSequence(const std::string& folder, bool overwrite,
                                           WorkerPool& pool, std::string& error) {
    // Neither function captures anything, so both fit the format's plain function pointers.
    static const FrameFileFormat png{
        "a PNG sequence", PngSequenceName,
        [](const std::string& name) { return PngSequenceNumber(name) >= 0; }, EncodePalettedPng};
    return OpenFrameFolder(folder, overwrite, png, pool, error);
}

}  // namespace kalto
