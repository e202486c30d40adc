/*
 * Keeps copies of frames in a list sorted by number, so lookups are binary searches. Offer passes
 * over numbers off the spacing, overwrites a point that is already there, and otherwise inserts a
 * new copy, thinning a full list first. FrameTimeline offers frames as it makes them and drops the
 * later ones when keys change.
 */
#include "Checkpoints.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kalto::kit {
namespace {

bool Before(const Checkpoints::Point& point, long number) { return point.number < number; }

}  // namespace

Checkpoints::Checkpoints() { points_.reserve(Capacity); }

bool Checkpoints::Offer(long number, const uint8_t* frame, uint32_t generatorState) {
    if (number % spacing_ != 0) return true;
    auto place = std::lower_bound(points_.begin(), points_.end(), number, Before);
    if (place != points_.end() && place->number == number) {
        // Made again, perhaps with other keys held: the newer one counts.
        std::memcpy(place->frame.get(), frame, ostrel::FrameSize);
        place->generatorState = generatorState;
        return true;
    }
    if (points_.size() == Capacity) {
        // Thinning moves the points and doubles the spacing, so the number is tested and placed
        // afresh. With frames 0 to 253184 saved, 495 points remain, and 253440, a multiple of 512,
        // joins them.
        ThinOut();
        return Offer(number, frame, generatorState);
    }
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[ostrel::FrameSize]);
    if (copy == nullptr) return false;
    std::memcpy(copy.get(), frame, ostrel::FrameSize);
    points_.insert(place, Point{number, generatorState, std::move(copy)});
    return true;
}

const Checkpoints::Point* Checkpoints::AtOrBefore(long number) const {
    auto after =
        std::upper_bound(points_.begin(), points_.end(), number,
                         [](long wanted, const Point& point) { return wanted < point.number; });
    // Points into the list, so it holds only until the list next changes.
    return after == points_.begin() ? nullptr : &*(after - 1);
}

void Checkpoints::ForgetFrom(long number) {
    points_.erase(std::lower_bound(points_.begin(), points_.end(), number, Before), points_.end());
}

void Checkpoints::ThinOut() {
    spacing_ *= 2;
    const long spacing = spacing_;
    points_.erase(
        std::remove_if(points_.begin(), points_.end(),
                       [spacing](const Point& point) { return point.number % spacing != 0; }),
        points_.end());
}

size_t Checkpoints::Bytes() const {
    return points_.capacity() * sizeof(Point) + points_.size() * ostrel::FrameSize;
}

}  // namespace kalto::kit
