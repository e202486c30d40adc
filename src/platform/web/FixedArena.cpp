/*
 * Each block's Header, just before it, keeps the rounded size, so Free needs only the pointer.
 * Blocks are neither split nor merged.
 */
#include "FixedArena.h"

namespace ostrel::platform {

void* FixedArena::Allocate(size_t size) {
    // Larger than any arena: refused before the rounding could overflow.
    if (size > static_cast<size_t>(-1) / 2) return nullptr;
    // A request for 20 bytes takes 32, which keeps `next_` aligned.
    const size_t rounded = (size + Alignment - 1) / Alignment * Alignment;
    for (Header** link = &free_; *link != nullptr; link = &(*link)->nextFree) {
        Header* header = *link;
        if (header->size < rounded) continue;
        *link = header->nextFree;
        // The size stays unchanged, so a later, larger request can still fit.
        return header + 1;
    }
    // Comparing sizes avoids forming a pointer past the storage.
    if (rounded + sizeof(Header) > static_cast<size_t>(end_ - next_)) return nullptr;
    auto* header = reinterpret_cast<Header*>(next_);
    header->size = rounded;
    next_ += sizeof(Header) + rounded;
    return header + 1;
}

void FixedArena::Free(void* block) {
    if (block == nullptr) return;
    Header* header = static_cast<Header*>(block) - 1;
    header->nextFree = free_;
    free_ = header;
}

}  // namespace ostrel::platform
