#include "FramePacer.h"

#include <thread>

namespace kalto {

FramePacer::FramePacer(long fps)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / fps),
      due_(Clock::now()) {}

void FramePacer::WaitForNextFrame() {
    due_ += period_;
    const Clock::time_point now = Clock::now();
    if (now > due_ + period_) due_ = now;
    std::this_thread::sleep_until(due_);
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
