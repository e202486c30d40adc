// The GIF's timing for many frame rates, measured against real time: no
// delay under 2 hundredths, a total that is the true duration, and every
// shown frame on screen within half a hundredth of when it is due.
#include "GifTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kalto {
namespace {

TEST(GifTimelineTest, PlaysAtTheRealSpeed) {
    for (long fps : {1L, 7L, 25L, 30L, 50L, 60L, 70L, 100L, 144L, 1000L}) {
        for (long frames : {1L, 2L, 3L, 699L, 700L}) {
            const GifTimeline timeline(frames, fps);
            long shownFrames = 0;
            long total = 0;
            long shown = 0;
            for (long next = 1; next <= frames; ++next) {
                if (next < frames && !timeline.Shows(next, shown)) continue;
                const double due = 100.0 * static_cast<double>(shown) / static_cast<double>(fps);
                EXPECT_LE(std::fabs(due - static_cast<double>(total)), 0.5)
                    << fps << " fps: frame " << shown << " shown late or early";
                const int delay = timeline.DelayOf(shown, next);
                EXPECT_GE(delay, ShortestGifDelay) << fps << " fps, frame " << shown;
                total += delay;
                ++shownFrames;
                shown = next;
            }
            const double duration = 100.0 * static_cast<double>(frames) / static_cast<double>(fps);
            if (duration >= ShortestGifDelay) {
                EXPECT_EQ(total, std::lround(duration)) << fps << " fps, " << frames << " frames";
            }
            if (fps <= 50) {
                EXPECT_EQ(shownFrames, frames) << "up to 50 fps every frame is shown";
            }
        }
    }
}

}  // namespace
}  // namespace kalto
