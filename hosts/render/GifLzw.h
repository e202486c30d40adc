// A GIF image's pixel data: 8-bit colour indices, LZW-compressed as every
// GIF decoder reads them, in data sub-blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalto {

// Appends the image data of the `count` indices at `indices` to `out`: the
// LZW minimum code size (8), the codes in sub-blocks of at most 255 bytes,
// and the empty block that ends them. The bytes depend only on the input.
void AppendGifImageData(const uint8_t* indices, size_t count, std::vector<uint8_t>& out);

}  // namespace kalto
