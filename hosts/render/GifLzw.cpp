#include "GifLzw.h"

#include <algorithm>
#include <array>

#include "LsbBitWriter.h"

namespace kalto {
namespace {

constexpr uint32_t ClearCode = 256;
constexpr uint32_t EndCode = 257;
constexpr uint32_t FirstStringCode = 258;
constexpr uint32_t CodeLimit = 4096;  // codes are at most 12 bits
constexpr int FirstCodeBits = 9;
constexpr int LongestCodeBits = 12;

// The strings made so far, each a code's string and one more byte, found
// by open addressing. A table holds at most 3838 strings before it is
// cleared, under half its slots.
class StringTable {
public:
    StringTable() { Clear(); }
    void Clear() { slots_.fill(Empty); }

    // The code of `prefix`'s string followed by `byte`, or -1 with `slot`
    // where it would go.
    int Find(uint32_t prefix, uint8_t byte, uint32_t& slot) const {
        const uint32_t key = prefix << 8 | byte;
        for (slot = (key * 2654435761u) >> (32 - SlotBits);; slot = (slot + 1) & (Slots - 1)) {
            const uint32_t entry = slots_[slot];
            if (entry == Empty) return -1;
            if (entry >> 12 == key) return static_cast<int>(entry & 0xfff);
        }
    }
    void Add(uint32_t slot, uint32_t prefix, uint8_t byte, uint32_t code) {
        slots_[slot] = (prefix << 8 | byte) << 12 | code;
    }

private:
    static constexpr int SlotBits = 13;
    static constexpr uint32_t Slots = 1u << SlotBits;
    // No string's entry: its code would have to follow itself.
    static constexpr uint32_t Empty = 0xffffffff;
    std::array<uint32_t, Slots> slots_;  // (prefix << 8 | byte) << 12 | code
};

}  // namespace

void AppendGifImageData(const uint8_t* indices, size_t count, std::vector<uint8_t>& out) {
    // At most a 12-bit code a pixel, a clear code for every 3838 codes,
    // and the first clear code and the end.
    std::vector<uint8_t> packed(count * 3 / 2 + count / 1000 + 16);
    LsbBitWriter codes(packed.data());
    StringTable strings;
    int bits = FirstCodeBits;
    uint32_t next = FirstStringCode;
    codes.Put(ClearCode, bits);
    if (count > 0) {
        uint32_t prefix = indices[0];
        for (size_t at = 1; at < count; ++at) {
            const uint8_t byte = indices[at];
            uint32_t slot = 0;
            const int found = strings.Find(prefix, byte, slot);
            if (found >= 0) {
                prefix = static_cast<uint32_t>(found);
                continue;
            }
            codes.Put(prefix, bits);
            if (next < CodeLimit) {
                // The decoder widens its codes when it makes this string.
                if (next == 1u << bits) ++bits;
                strings.Add(slot, prefix, byte, next++);
            } else {
                codes.Put(ClearCode, bits);
                strings.Clear();
                bits = FirstCodeBits;
                next = FirstStringCode;
            }
            prefix = byte;
        }
        codes.Put(prefix, bits);
    }
    // The decoder makes its strings a code late: having read the last code,
    // it makes the string the encoder made before it, and may widen its
    // codes for the end.
    if (next == 1u << bits && bits < LongestCodeBits) ++bits;
    codes.Put(EndCode, bits);
    packed.resize(static_cast<size_t>(codes.Finish() - packed.data()));

    out.push_back(8);
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t length = std::min<size_t>(packed.size() - at, 255);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), packed.begin() + static_cast<long>(at),
                   packed.begin() + static_cast<long>(at + length));
    }
    out.push_back(0);
}

}  // namespace kalto
