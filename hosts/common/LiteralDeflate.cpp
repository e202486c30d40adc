#include "LiteralDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "LsbBitWriter.h"

namespace kalto {
namespace {

constexpr int EndOfBlock = 256;
constexpr int LiteralSymbols = 257;  // the bytes and the end of the block
constexpr int LongestCode = 15;
constexpr int LongestLengthCode = 7;
// The order in which a block gives its code-length code's own lengths.
constexpr std::array<int, 19> LengthCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Code {
    uint16_t bits;  // reversed, to be written least significant first
    uint8_t length;
};

// The canonical codes for `lengths`, as every decoder rebuilds them: by
// length, and in each length by symbol.
std::vector<Code> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    std::array<uint32_t, LongestCode + 1> ofLength{};
    for (uint8_t length : lengths) ++ofLength[length];
    ofLength[0] = 0;
    std::array<uint32_t, LongestCode + 1> next{};
    for (int length = 1; length <= LongestCode; ++length)
        next[length] = (next[length - 1] + ofLength[length - 1]) << 1;
    std::vector<Code> codes(lengths.size());
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length == 0) continue;
        const uint32_t value = next[length]++;
        uint32_t reversed = 0;
        for (int bit = 0; bit < length; ++bit) reversed |= (value >> bit & 1) << (length - 1 - bit);
        codes[symbol] = {static_cast<uint16_t>(reversed), static_cast<uint8_t>(length)};
    }
    return codes;
}

struct LengthSymbol {
    uint8_t symbol;  // 0-15 a length; 16, 17, 18 a repeat
    uint8_t extra;   // the repeat's count, less its least
};

// `lengths` as code-length symbols: runs of a length repeated with 16, runs
// of zeros with 17 and 18.
void AppendRunLengths(const std::vector<uint8_t>& lengths, std::vector<LengthSymbol>& symbols) {
    for (size_t at = 0; at < lengths.size();) {
        const uint8_t length = lengths[at];
        size_t run = 1;
        while (at + run < lengths.size() && lengths[at + run] == length) ++run;
        at += run;
        if (length == 0) {
            for (; run >= 11; run -= std::min<size_t>(run, 138))
                symbols.push_back({18, static_cast<uint8_t>(std::min<size_t>(run, 138) - 11)});
            if (run >= 3) {
                symbols.push_back({17, static_cast<uint8_t>(run - 3)});
                run = 0;
            }
            for (; run > 0; --run) symbols.push_back({0, 0});
            continue;
        }
        symbols.push_back({length, 0});
        for (--run; run >= 3; run -= std::min<size_t>(run, 6))
            symbols.push_back({16, static_cast<uint8_t>(std::min<size_t>(run, 6) - 3)});
        for (; run > 0; --run) symbols.push_back({length, 0});
    }
}

constexpr int ExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : 7; }

// How often each byte occurs, counted in four tables so that neighbouring
// equal bytes do not wait on one another's count.
std::vector<uint32_t> LiteralCounts(const uint8_t* data, size_t size) {
    std::array<std::array<uint32_t, 256>, 4> partial{};
    size_t at = 0;
    for (; at + 4 <= size; at += 4)
        for (int lane = 0; lane < 4; ++lane) ++partial[lane][data[at + lane]];
    for (; at < size; ++at) ++partial[0][data[at]];
    std::vector<uint32_t> counts(LiteralSymbols);
    for (int byte = 0; byte < 256; ++byte)
        counts[byte] = partial[0][byte] + partial[1][byte] + partial[2][byte] + partial[3][byte];
    counts[EndOfBlock] = 1;
    return counts;
}

}  // namespace

std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& counts, int longest) {
    // The symbols used, rarest first (ties by symbol, for the same result
    // everywhere); at least two.
    std::vector<int> used;
    for (size_t symbol = 0; symbol < counts.size(); ++symbol)
        if (counts[symbol] > 0) used.push_back(static_cast<int>(symbol));
    for (int symbol = 0; used.size() < 2 && symbol < static_cast<int>(counts.size()); ++symbol)
        if (counts[symbol] == 0) used.push_back(symbol);
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return counts[a] < counts[b]; });

    // Huffman's tree by two queues: the sorted leaves, and the joined
    // nodes, which are made in order of weight. Nodes below `leaves` are
    // leaves; each node's parent is recorded to measure depths.
    const size_t leaves = used.size();
    std::vector<uint64_t> weight(2 * leaves - 1);
    std::vector<size_t> parent(2 * leaves - 1);
    for (size_t i = 0; i < leaves; ++i) weight[i] = counts[used[i]];
    size_t nextLeaf = 0, nextJoined = leaves;
    auto lightest = [&](size_t made) {
        if (nextLeaf < leaves && (nextJoined == made || weight[nextLeaf] <= weight[nextJoined]))
            return nextLeaf++;
        return nextJoined++;
    };
    for (size_t made = leaves; made < 2 * leaves - 1; ++made) {
        const size_t a = lightest(made), b = lightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    std::vector<int> depth(2 * leaves - 1, 0);
    for (size_t node = 2 * leaves - 2; node-- > 0;) depth[node] = depth[parent[node]] + 1;

    // How many codes of each length, the too long ones made `longest` and
    // the code then made whole again: each step takes one code of the
    // longest length away and splits a shorter one in two.
    std::vector<uint32_t> ofLength(std::max(longest, 1) + 1, 0);
    for (size_t i = 0; i < leaves; ++i) ++ofLength[std::min(depth[i], longest)];
    uint64_t space = 0;
    for (int length = 1; length <= longest; ++length)
        space += uint64_t{ofLength[length]} << (longest - length);
    for (; space > uint64_t{1} << longest; --space) {
        --ofLength[longest];
        for (int length = longest - 1; length > 0; --length)
            if (ofLength[length] > 0) {
                --ofLength[length];
                ofLength[length + 1] += 2;
                break;
            }
    }

    // The longest codes to the rarest symbols.
    std::vector<uint8_t> lengths(counts.size(), 0);
    size_t next = 0;
    for (int length = longest; length > 0; --length)
        for (uint32_t n = 0; n < ofLength[length]; ++n)
            lengths[used[next++]] = static_cast<uint8_t>(length);
    return lengths;
}

void AppendLiteralDeflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    const std::vector<uint8_t> literalLengths = CodeLengths(LiteralCounts(data, size), LongestCode);
    // No distances are used; two codes of one bit, as zlib gives them,
    // which every decoder takes.
    const std::vector<uint8_t> distanceLengths = {1, 1};
    std::vector<LengthSymbol> lengthSymbols;
    AppendRunLengths(literalLengths, lengthSymbols);
    AppendRunLengths(distanceLengths, lengthSymbols);
    std::vector<uint32_t> lengthCounts(19, 0);
    for (const LengthSymbol& symbol : lengthSymbols) ++lengthCounts[symbol.symbol];
    const std::vector<uint8_t> lengthCodeLengths = CodeLengths(lengthCounts, LongestLengthCode);
    int lengthCodesGiven = 19;
    while (lengthCodesGiven > 4 && lengthCodeLengths[LengthCodeOrder[lengthCodesGiven - 1]] == 0)
        --lengthCodesGiven;

    // At most 15 bits a byte, the block's codes (under 500 bytes) and the
    // stream's header and check.
    const size_t start = out.size();
    out.resize(start + size * LongestCode / 8 + 1024);
    uint8_t* header = out.data() + start;
    header[0] = 0x78;  // deflate, a 32 KB window
    header[1] = 0x01;  // the fastest level; with the first byte, a multiple of 31
    LsbBitWriter bits(header + 2);
    bits.Put(1, 1);  // the final block
    bits.Put(2, 2);  // with codes of its own
    bits.Put(LiteralSymbols - 257, 5);
    bits.Put(static_cast<uint32_t>(distanceLengths.size() - 1), 5);
    bits.Put(static_cast<uint32_t>(lengthCodesGiven - 4), 4);
    for (int i = 0; i < lengthCodesGiven; ++i) bits.Put(lengthCodeLengths[LengthCodeOrder[i]], 3);
    const std::vector<Code> lengthCodes = CanonicalCodes(lengthCodeLengths);
    for (const LengthSymbol& symbol : lengthSymbols) {
        bits.Put(lengthCodes[symbol.symbol].bits, lengthCodes[symbol.symbol].length);
        if (symbol.symbol >= 16) bits.Put(symbol.extra, ExtraBits(symbol.symbol));
    }
    const std::vector<Code> codes = CanonicalCodes(literalLengths);
    for (size_t at = 0; at < size; ++at) bits.Put(codes[data[at]].bits, codes[data[at]].length);
    bits.Put(codes[EndOfBlock].bits, codes[EndOfBlock].length);
    uint8_t* end = bits.Finish();

    uLong check = adler32(0, nullptr, 0);
    for (size_t at = 0; at < size;) {
        const uInt part = static_cast<uInt>(std::min<size_t>(size - at, 1u << 30));
        check = adler32(check, data + at, part);
        at += part;
    }
    for (int shift = 24; shift >= 0; shift -= 8) *end++ = static_cast<uint8_t>(check >> shift);
    out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace kalto
