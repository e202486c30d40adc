// Bits into bytes, least significant bit first, as deflate and GIF's LZW
// both pack their codes.
#pragma once

#include <cstdint>

namespace kalto {

class LsbBitWriter {
public:
    // Writes at `out`, which must have room for every byte the bits fill.
    explicit LsbBitWriter(uint8_t* out) : out_(out) {}

    // The low `count` bits of `bits`, at most 32.
    void Put(uint32_t bits, int count) {
        pending_ |= uint64_t{bits} << filled_;
        filled_ += count;
        if (filled_ < 32) return;
        for (int i = 0; i < 4; ++i) *out_++ = static_cast<uint8_t>(pending_ >> (8 * i));
        pending_ >>= 32;
        filled_ -= 32;
    }
    // Writes the last partial byte, padded with zeros; gives where the
    // bytes end.
    uint8_t* Finish() {
        for (; filled_ > 0; filled_ -= 8, pending_ >>= 8) *out_++ = static_cast<uint8_t>(pending_);
        return out_;
    }

private:
    uint8_t* out_;
    uint64_t pending_ = 0;
    int filled_ = 0;
};

}  // namespace kalto
