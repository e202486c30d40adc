// Saved points of one instance's frames, from which a seek steps forward:
// the frame and the generator state just after frame `number` was made.
//
// A point is kept every Spacing() frames. When more than Capacity would be
// kept, every other one goes and the spacing doubles, so the memory stays
// bounded however long the video, and a seek never steps more than one
// spacing. Capacity is chosen so that the first hour of frames (252000 at
// 70 a second) fits at the first spacing.
#pragma once

#include <ostrel/Scene.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kalto::kit {

class Checkpoints {
public:
    static constexpr long FirstSpacing = 256;
    static constexpr size_t Capacity = 990;

    struct Point {
        long number;
        uint32_t generatorState;
        std::unique_ptr<uint8_t[]> frame;
    };

    // Throws std::bad_alloc when there is no room for the list itself.
    Checkpoints();

    // Keeps frame `number` if it falls on the spacing (frame 0 always
    // does). False when it should have been kept but no memory was to be
    // had.
    bool Offer(long number, const uint8_t* frame, uint32_t generatorState);

    // The latest point at or before frame `number`, or null.
    const Point* AtOrBefore(long number) const;

    // Drops every point from frame `number` on.
    void ForgetFrom(long number);

    long Spacing() const { return spacing_; }
    size_t Count() const { return points_.size(); }
    // The memory the points take.
    size_t Bytes() const;

private:
    void ThinOut();

    // In order of their numbers; never more than Capacity, so never
    // reallocated after the constructor.
    std::vector<Point> points_;
    long spacing_ = FirstSpacing;
};

}  // namespace kalto::kit
