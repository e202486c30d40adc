// A zlib stream that codes every byte as a literal, with one Huffman code
// fitted to the bytes: what zlib's Huffman-only strategy does, without the
// string matcher's state. The scene's frames are noise to a string matcher,
// so this is nearly as small as zlib's best and several times faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalto {

// Appends the zlib stream (header, one final deflate block, Adler-32) of
// the `size` bytes at `data` to `out`. The bytes depend only on the input.
void AppendLiteralDeflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// The code lengths, at most `longest` bits, of a prefix code that codes
// symbol i `counts[i]` times in the fewest bits; 0 for a symbol never
// used. At least two symbols get a code, so that every decoder takes it.
// `longest` must leave room for every symbol used (2^longest of them).
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& counts, int longest);

}  // namespace kalto
