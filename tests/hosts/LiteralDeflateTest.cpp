// The PNG frames' compressor, read back by zlib's own decoder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "LiteralDeflate.h"
#include "Pictures.h"

namespace kalto {
namespace {

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> stream;
    AppendLiteralDeflate(data.data(), data.size(), stream);
    return stream;
}

// zlib's reading of the stream, which must end exactly where it does.
::testing::AssertionResult Inflates(const std::vector<uint8_t>& stream,
                                    const std::vector<uint8_t>& expected) {
    // One byte more than expected, so a stream that yields too much shows as a different length;
    // it also gives zlib a real buffer when nothing is expected.
    std::vector<uint8_t> out(expected.size() + 1);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The whole stream is there, so one call must finish it. Z_STREAM_END also means that the
    // checksum at the end of the zlib stream matched.
    const int result = inflate(&z, Z_FINISH);
    const size_t left = z.avail_in, made = out.size() - z.avail_out;
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return ::testing::AssertionFailure()
               << "zlib says " << result << " (" << (z.msg ? z.msg : "") << ")";
    if (left != 0) return ::testing::AssertionFailure() << left << " bytes after the stream";
    out.resize(made);
    if (out != expected) return ::testing::AssertionFailure() << "other bytes came out";
    return ::testing::AssertionSuccess();
}

// Bytes with byte i occurring `counts[i]` times, interleaved.
std::vector<uint8_t> WithCounts(std::vector<uint32_t> counts) {
    std::vector<uint8_t> data;
    // Each round takes one of every byte still owed: counts {5, 3} give 0 1 0 1 0 1 0 0.
    for (bool any = true; any;) {
        any = false;
        for (size_t byte = 0; byte < counts.size(); ++byte)
            if (counts[byte] > 0) {
                data.push_back(static_cast<uint8_t>(byte));
                --counts[byte];
                any = true;
            }
    }
    return data;
}

// Each count is the sum of the two before it, which drives Huffman's tree as deep as it can go: n
// symbols need up to n - 1 bits, so 19 need 18 and 30 need 29. Both exceed the limits tested
// below, forcing the code to be shortened. At least two counts come back.
std::vector<uint32_t> Fibonacci(int symbols) {
    std::vector<uint32_t> counts = {1, 1};
    while (static_cast<int>(counts.size()) < symbols)
        counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
    return counts;
}

struct Case {
    const char* name;
    std::vector<uint8_t> data;
};

std::vector<Case> Cases() {
    std::vector<uint8_t> everyByte;
    for (int round = 0; round < 40; ++round)
        for (int byte = 0; byte < 256; ++byte) everyByte.push_back(static_cast<uint8_t>(byte));
    std::vector<uint8_t> lcg(100000);
    uint32_t state = 1;
    // A fixed start makes the noise the same on every run. The top byte is used because the low
    // bits of such a generator repeat after short periods.
    for (uint8_t& byte : lcg)
        byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    return {
        {"nothing", {}},
        {"one_byte", {42}},
        {"one_value_repeated", std::vector<uint8_t>(70000, 0)},
        {"two_values", WithCounts({5, 3})},
        {"every_byte_equally_often", everyByte},
        {"noise", lcg},
        // Huffman's own code for these would be 29 bits deep.
        {"fibonacci_counts", WithCounts(Fibonacci(30))},
    };
}

TEST(LiteralDeflateTest, ZlibReadsBackWhatWasCompressed) {
    for (const Case& c : Cases()) EXPECT_TRUE(Inflates(Compressed(c.data), c.data)) << c.name;
}

TEST(LiteralDeflateTest, AppendsAfterWhatIsThere) {
    const std::vector<uint8_t> data(1000, 7);
    std::vector<uint8_t> stream = {1, 2, 3};
    AppendLiteralDeflate(data.data(), data.size(), stream);
    // Must stop the test on failure, since the iterators below step three bytes into the stream.
    ASSERT_GT(stream.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 3),
              (std::vector<uint8_t>{1, 2, 3}));
    // The appended part has to decode by itself, without the bytes before it.
    EXPECT_TRUE(Inflates(std::vector<uint8_t>(stream.begin() + 3, stream.end()), data));
}

// Every code is a whole prefix code within its limit, which zlib alone
// would not show for codes it never has to read.
TEST(LiteralDeflateTest, CodesAreCompleteAndWithinTheirLimit) {
    struct Lengths {
        const char* name;
        std::vector<uint32_t> counts;
        int longest;
    };
    // Deflate describes its code lengths with an alphabet of 19 symbols, limited to seven bits
    // each; its literal codes may take 15. One very common symbol tests the shorter limit.
    std::vector<uint32_t> skewedLengthCodes(19, 1);
    skewedLengthCodes[0] = 100000;
    // In the last case 128 symbols share seven bits, so every code must be exactly seven bits
    // long: 128 times 1/128 fills the space.
    const Lengths cases[] = {
        {"none used", std::vector<uint32_t>(257, 0), 15},
        {"one used", {0, 0, 9}, 15},
        {"fibonacci", Fibonacci(30), 15},
        {"fibonacci, seven bits", Fibonacci(19), 7},
        {"one common, seven bits", skewedLengthCodes, 7},
        {"as many as fit", std::vector<uint32_t>(128, 3), 7},
    };
    for (const Lengths& c : cases) {
        const std::vector<uint8_t> lengths = CodeLengths(c.counts, c.longest);
        ASSERT_EQ(lengths.size(), c.counts.size()) << c.name;
        // Adds up the share of the code space each length takes, 1/2 for one bit and 1/4 for two.
        // A sum of 1 means a complete prefix code; above 1 the codes would collide, below it some
        // bit patterns would mean nothing. The shares are powers of two, so the sum is exact and
        // can be compared with ==.
        double space = 0;
        int coded = 0;
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            EXPECT_LE(lengths[symbol], c.longest) << c.name << ", symbol " << symbol;
            if (c.counts[symbol] > 0) {
                EXPECT_GT(lengths[symbol], 0) << c.name << ", symbol " << symbol;
            }
            if (lengths[symbol] > 0) {
                space += std::ldexp(1.0, -lengths[symbol]);
                ++coded;
            }
        }
        EXPECT_EQ(space, 1.0) << c.name;
        // Even with one symbol used, or none, two must get codes: a lone one-bit code would fill
        // only half the space. Unused symbols may therefore have a length.
        EXPECT_GE(coded, 2) << c.name;
    }
}

// Against zlib's own Huffman-only coding of the same frames: the code
// must fit the bytes, not merely decode. zlib's code for each 16 KB may
// fit a little better than one code for the frame.
TEST(LiteralDeflateTest, SceneFramesComeOutAsSmallAsZlibsHuffmanCoding) {
    size_t ours = 0, zlibs = 0;
    const std::vector<test::Picture> frames = test::RenderInProcess(20, KeyScript{});
    for (const test::Picture& frame : frames) {
        const std::vector<uint8_t> stream = Compressed(frame.pixels);
        // Checked before the size counts, so a small but wrong stream cannot win.
        ASSERT_TRUE(Inflates(stream, frame.pixels)) << "frame " << &frame - frames.data();
        ours += stream.size();
        std::vector<uint8_t> theirs(compressBound(frame.pixels.size()));
        z_stream z{};
        // 15 window bits ask for the zlib wrapper, so both totals include a header and a checksum.
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_HUFFMAN_ONLY);
        z.next_in = const_cast<uint8_t*>(frame.pixels.data());
        z.avail_in = static_cast<uInt>(frame.pixels.size());
        z.next_out = theirs.data();
        z.avail_out = static_cast<uInt>(theirs.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        zlibs += theirs.size() - z.avail_out;
        deflateEnd(&z);
    }
    // Compares the totals over all frames, not each frame, with one percent of slack: 500000 bytes
    // from zlib allow 505000 here.
    EXPECT_LE(ours, zlibs + zlibs / 100);
}

}  // namespace
}  // namespace kalto
