/*
 * Places the picture by integer arithmetic on the output size alone, so it keeps no state between
 * calls.
 */
#include "PictureLayout.h"

#include <ostrel/Scene.h>

namespace kalto::saver {

namespace {

int Smaller(int a, int b) { return a < b ? a : b; }

}  // namespace

PictureRect FitPicture(int outputWidth, int outputHeight) {
    using ostrel::FrameHeight;
    using ostrel::FrameWidth;
    if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
    // The tighter side decides: 1920 x 1080 gives 6 and 5, so 1600 x 1000 at (160, 40).
    const int scale = Smaller(outputWidth / FrameWidth, outputHeight / FrameHeight);
    int width = FrameWidth * scale;
    int height = FrameHeight * scale;
    if (scale < 1) {
        // 152 x 112 has scale 0: width is the smaller of 152 and 179, height 95.
        width = Smaller(outputWidth, outputHeight * FrameWidth / FrameHeight);
        height = Smaller(outputHeight, width * FrameHeight / FrameWidth);
        if (width < 1) width = 1;
        if (height < 1) height = 1;
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace kalto::saver
