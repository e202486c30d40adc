#include "FramePacer.h"

#include <algorithm>
#include <thread>

namespace kalto {

namespace {

FramePacer::Clock::duration PeriodOf(long perSecond) {
    return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::seconds(1)) /
           perSecond;
}

}  // namespace

FramePacer::FramePacer(long fps) : period_(PeriodOf(fps)), due_(Clock::now()) {}

bool FramePacer::WaitForNextFrame(bool (*stop)()) {
    // Short enough for a signal to end the program well within 100 ms.
    constexpr std::chrono::milliseconds slice(5);
    due_ += period_;
    const Clock::time_point now = Clock::now();
    if (now > due_ + period_) due_ = now;
    while (!stop()) {
        const Clock::time_point next = std::min(due_, Clock::now() + slice);
        std::this_thread::sleep_until(next);
        if (next == due_) return !stop();
    }
    return false;
}

FramePacer::Limit::Limit(long perSecond) : period_(PeriodOf(perSecond)) {}

bool FramePacer::Limit::Allows(Clock::time_point due) {
    if (due < next_) return false;
    // More than a period behind (the first frame, or after a stall):
    // counting on from this frame.
    next_ = due - next_ > period_ ? due + period_ : next_ + period_;
    return true;
}

bool FrameRateMeter::Count(double& fps) {
    ++frames_;
    const Clock::time_point now = Clock::now();
    const std::chrono::duration<double> elapsed = now - since_;
    if (elapsed.count() < 1.0) return false;
    fps = static_cast<double>(frames_) / elapsed.count();
    since_ = now;
    frames_ = 0;
    return true;
}

}  // namespace kalto
