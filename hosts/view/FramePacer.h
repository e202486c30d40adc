// Steady frame timing on the monotonic clock, independent of the display's
// refresh.
#pragma once

#include <chrono>

namespace kalto {

class FramePacer {
public:
    explicit FramePacer(long fps);

    // Sleeps until the next frame is due. After a stall of more than a frame
    // (a dragged window, a suspended process) it counts on from now rather
    // than rushing through the missed frames. It wakes every few
    // milliseconds to ask `stop`, and returns false as soon as that is true.
    bool WaitForNextFrame(bool (*stop)());

    using Clock = std::chrono::steady_clock;
    // When the frame last waited for was due.
    Clock::time_point Due() const { return due_; }

    // At most `perSecond` of the frames, spread evenly: at a higher rate
    // some frames are left out, at a lower one none.
    class Limit {
    public:
        explicit Limit(long perSecond);
        // Whether the frame due at `due` is one of them.
        bool Allows(Clock::time_point due);

    private:
        Clock::duration period_;
        Clock::time_point next_;
    };

private:
    Clock::duration period_;
    Clock::time_point due_;
};

// Frames per second over the last second or so.
class FrameRateMeter {
public:
    // Counts a frame; true when a new measure is ready in `fps`.
    bool Count(double& fps);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point since_ = Clock::now();
    long frames_ = 0;
};

}  // namespace kalto
