// The GIF images' compressor, read back by giflib's decoder.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GifLzw.h"

namespace kalto {
namespace {

struct Reading {
    const std::vector<uint8_t>& bytes;
    size_t at;
};

int ReadFromBytes(GifFileType* gif, GifByteType* into, int size) {
    auto* reading = static_cast<Reading*>(gif->UserData);
    const size_t count = std::min(static_cast<size_t>(size), reading->bytes.size() - reading->at);
    std::memcpy(into, reading->bytes.data() + reading->at, count);
    reading->at += count;
    return static_cast<int>(count);
}

void Append16(int value, std::vector<uint8_t>& out) {
    out.insert(out.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

// `pixels` as one image `width` pixels wide, alone in a GIF, read back by
// giflib: the same pixels, and the GIF's trailer right after the data.
::testing::AssertionResult ReadsBack(const std::vector<uint8_t>& pixels, int width) {
    const int height = static_cast<int>(pixels.size()) / width;
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    Append16(width, gif);
    Append16(height, gif);
    gif.insert(gif.end(), {0xf7, 0, 0});
    for (int i = 0; i < 256; ++i)
        gif.insert(gif.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0});
    gif.push_back(0x2c);
    for (int value : {0, 0, width, height}) Append16(value, gif);
    gif.push_back(0);
    AppendGifImageData(pixels.data(), pixels.size(), gif);
    gif.push_back(0x3b);

    Reading reading{gif, 0};
    int code = 0;
    GifFileType* file = DGifOpen(&reading, ReadFromBytes, &code);
    if (file == nullptr) return ::testing::AssertionFailure() << GifErrorString(code);
    const bool read = DGifSlurp(file) == GIF_OK;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!read)
        result = ::testing::AssertionFailure() << "giflib: " << GifErrorString(file->Error);
    else if (file->ImageCount != 1)
        result = ::testing::AssertionFailure() << file->ImageCount << " images";
    else if (!std::equal(pixels.begin(), pixels.end(), file->SavedImages[0].RasterBits))
        result = ::testing::AssertionFailure() << "other pixels came out";
    else if (reading.at != gif.size())
        result = ::testing::AssertionFailure() << gif.size() - reading.at << " bytes left unread";
    DGifCloseFile(file, nullptr);
    return result;
}

// The codes as a strict decoder reads them: widened as soon as it has made
// the string that needs the wider code, each no greater than the next
// string's, the end code last, and nothing but zero bits after it.
::testing::AssertionResult EndsWhereAStrictDecoderStops(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> packed;
    size_t at = 1;
    for (; at < data.size() && data[at] != 0; at += 1 + data[at])
        packed.insert(packed.end(), data.begin() + static_cast<long>(at) + 1,
                      data.begin() + static_cast<long>(at) + 1 + data[at]);
    if (at != data.size() - 1) return ::testing::AssertionFailure() << "not one run of blocks";
    const size_t bits = 8 * packed.size();
    size_t read = 0;
    int width = 9;
    uint32_t next = 258;
    bool first = true;
    while (read + width <= bits) {
        uint32_t code = 0;
        for (int bit = 0; bit < width; ++bit, ++read)
            code |= uint32_t{packed[read / 8] >> (read % 8) & 1u} << bit;
        if (code == 256) {
            width = 9, next = 258, first = true;
            continue;
        }
        if (code == 257) {
            for (; read < bits; ++read)
                if (packed[read / 8] >> (read % 8) & 1)
                    return ::testing::AssertionFailure() << "bits after the end code";
            return bits - read < 8 ? ::testing::AssertionSuccess()
                                   : ::testing::AssertionFailure() << "bytes after the end code";
        }
        if (code > next)
            return ::testing::AssertionFailure() << "code " << code << " before its string";
        if (!first && next < 4096) ++next;
        first = false;
        if (next == 1u << width && width < 12) ++width;
    }
    return ::testing::AssertionFailure() << "no end code where a decoder reads it";
}

std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

// Every length up to past the first clearing of the table ends the codes
// at every width, and just before, at and after each widening.
TEST(GifLzwTest, GiflibReadsBackEveryLengthOfNoise) {
    const std::vector<uint8_t> noise = Noise(5000, 7);
    for (size_t length = 1; length <= noise.size(); ++length) {
        const std::vector<uint8_t> pixels(noise.begin(), noise.begin() + static_cast<long>(length));
        ASSERT_TRUE(ReadsBack(pixels, static_cast<int>(length))) << length << " bytes";
        std::vector<uint8_t> data;
        AppendGifImageData(pixels.data(), pixels.size(), data);
        ASSERT_TRUE(EndsWhereAStrictDecoderStops(data)) << length << " bytes";
    }
}

TEST(GifLzwTest, GiflibReadsBackWholeFrames) {
    struct Case {
        const char* name;
        std::vector<uint8_t> pixels;
    };
    std::vector<uint8_t> ramp(64000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i / 250);
    // Two values: long strings, the table cleared many times.
    std::vector<uint8_t> twoValues = Noise(64000, 3);
    for (uint8_t& byte : twoValues) byte &= 1;
    const Case cases[] = {
        {"one colour", std::vector<uint8_t>(64000, 200)},
        {"noise", Noise(64000, 1)},
        {"two values", twoValues},
        {"bands", ramp},
    };
    for (const Case& c : cases) EXPECT_TRUE(ReadsBack(c.pixels, 320)) << c.name;
}

}  // namespace
}  // namespace kalto
