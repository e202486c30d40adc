#include "GifTimeline.h"

namespace kalto {

long GifTimeline::StartOf(long number) const {
    // Rounded half up, in 64 bits: 200 k overflows 32 bits for long runs.
    return static_cast<long>((200LL * number + fps_) / (2LL * fps_));
}

bool GifTimeline::Shows(long number, long lastShown) const {
    if (number == 0) return true;
    const long start = StartOf(number);
    return start - StartOf(lastShown) >= ShortestGifDelay &&
           StartOf(frames_) - start >= ShortestGifDelay;
}

int GifTimeline::DelayOf(long number, long next) const {
    const long delay = StartOf(next) - StartOf(number);
    // Only a picture shorter than 2 hundredths in all has a shorter delay.
    return static_cast<int>(delay < ShortestGifDelay ? ShortestGifDelay : delay);
}

}  // namespace kalto
