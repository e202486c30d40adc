// When each rendered frame appears in a GIF so that it plays at the real
// speed. GIF delays are whole hundredths of a second and browsers slow down
// any delay under 2, so:
// - frame k starts at round(100 k / fps) hundredths, which carries the
//   rounding over and keeps the total duration right;
// - a frame that would start less than 2 hundredths after the last frame
//   shown, or before the end, is merged into it (not shown), which is what
//   happens above 50 frames per second.
#pragma once

namespace kalto {

class GifTimeline {
public:
    GifTimeline(long frames, long fps) : frames_(frames), fps_(fps) {}

    // When frame `number` starts, in hundredths of a second; frame
    // `frames` is the end.
    long StartOf(long number) const;

    // Whether frame `number` is shown, given the last frame shown before it.
    bool Shows(long number, long lastShown) const;

    // The delay of shown frame `number`, until `next` shown frame or the end.
    int DelayOf(long number, long next) const;

    long Frames() const { return frames_; }

private:
    long frames_;
    long fps_;
};

constexpr int ShortestGifDelay = 2;

}  // namespace kalto
