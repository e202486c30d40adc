// The module's one scene: noise that the frame step turns into a flowing
// texture.
#pragma once

#include <ostrel/Scene.h>
#include <stddef.h>

namespace ostrel {

class NoiseScene final : public Scene {
public:
    // The module's own allocator. Non-throwing, so `new NoiseScene` yields
    // null instead of raising when no memory is to be had, and `delete`
    // through a Scene* frees here whichever program does it.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void Step() override;
    void Pan(int32_t first, int32_t second) override;
    void PanPoll() override;
    void Attach(uint8_t* pixels) override;

    // Seeds the whole frame with a fill pattern.
    void FillPattern(int number);
    // Writes a palette preset into the host's colour table, if there is one.
    void ApplyPalette(int preset);
};

}  // namespace ostrel
