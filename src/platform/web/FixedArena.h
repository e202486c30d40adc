// An allocator over a block of memory given once, for a system that has no
// allocator of its own. Freed blocks go onto a list and are handed out
// again, first fit; the rest of the block is taken from the front.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace ostrel::platform {

class FixedArena {
public:
    // Every block handed out is aligned to this many bytes.
    static constexpr size_t Alignment = 16;

    // `storage` must be aligned to Alignment and outlive the arena.
    FixedArena(uint8_t* storage, size_t size) : next_(storage), end_(storage + size) {}

    // `size` bytes, or null when the arena has no room for them.
    void* Allocate(size_t size);
    // Takes back a block from Allocate; null is ignored.
    void Free(void* block);

private:
    // Sits in front of every block; `nextFree` is used while it is free.
    struct alignas(Alignment) Header {
        size_t size;
        Header* nextFree;
    };

    uint8_t* next_;
    uint8_t* end_;
    Header* free_ = nullptr;
};

}  // namespace ostrel::platform
