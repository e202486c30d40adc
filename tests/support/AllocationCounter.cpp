/*
 * Replaces the global operator new and delete with malloc and free, adding one to a shared atomic
 * counter for each request, failed ones included. Deletes leave the count alone, so it only grows:
 * a test compares AllocationCount before and after a call.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would pass for a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* block = std::malloc(size ? size : 1)) return block;
#if defined(__cpp_exceptions)
    throw std::bad_alloc();
#else
    std::abort();  // built without exceptions (WebAssembly for WASI)
#endif
}
}  // namespace

namespace ostrel::test {
long AllocationCount() { return allocations.load(); }
}  // namespace ostrel::test

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
