// The allocator of the WebAssembly build: blocks inside the arena, aligned
// and apart; null when it is full; freed blocks handed out again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../src/platform/web/FixedArena.h"

namespace ostrel::platform {
namespace {

class FixedArenaTest : public testing::Test {
protected:
    static constexpr size_t Size = 1024;
    alignas(FixedArena::Alignment) uint8_t storage[Size];
    FixedArena arena{storage, Size};

    bool Inside(const void* block, size_t size) const {
        const auto* bytes = static_cast<const uint8_t*>(block);
        return bytes >= storage && bytes + size <= storage + Size;
    }
};

TEST_F(FixedArenaTest, BlocksAreAlignedInsideAndApart) {
    std::vector<uint8_t*> blocks;
    for (size_t size : {1, 24, 16, 100, 0, 7}) {
        auto* block = static_cast<uint8_t*>(arena.Allocate(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(Inside(block, size)) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % FixedArena::Alignment, 0u) << size;
        for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(blocks.size());
        blocks.push_back(block);
    }
    // Writing each block to its end changed no other.
    EXPECT_EQ(blocks[1][23], 1);
    EXPECT_EQ(blocks[3][0], 3);
    EXPECT_EQ(blocks[3][99], 3);
    for (size_t i = 1; i < blocks.size(); ++i) EXPECT_NE(blocks[i], blocks[i - 1]);
}

TEST_F(FixedArenaTest, RefusesWhatDoesNotFit) {
    EXPECT_EQ(arena.Allocate(Size), nullptr);
    EXPECT_EQ(arena.Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(arena.Allocate(SIZE_MAX - 3), nullptr);
    int made = 0;
    while (void* block = arena.Allocate(24)) {
        EXPECT_TRUE(Inside(block, 24));
        ++made;
    }
    EXPECT_GT(made, 10);
    EXPECT_EQ(arena.Allocate(1), nullptr);
}

// A full arena still serves from what was freed: a page may make and
// release scenes for as long as it likes.
TEST_F(FixedArenaTest, FreedBlocksAreUsedAgain) {
    std::vector<void*> blocks;
    while (void* block = arena.Allocate(24)) blocks.push_back(block);
    arena.Free(blocks[3]);
    arena.Free(blocks[5]);
    arena.Free(nullptr);
    void* first = arena.Allocate(24);
    void* second = arena.Allocate(20);
    EXPECT_TRUE((first == blocks[3] && second == blocks[5]) ||
                (first == blocks[5] && second == blocks[3]));
    EXPECT_EQ(arena.Allocate(24), nullptr);
    // A freed block too small for a request is passed over.
    arena.Free(first);
    EXPECT_EQ(arena.Allocate(100), nullptr);
    EXPECT_EQ(arena.Allocate(24), first);
}

}  // namespace
}  // namespace ostrel::platform
