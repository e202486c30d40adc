/*
 * Fits the picture into an output with integer arithmetic alone.
 */
#include "Letterbox.h"

#include <ostrel/Scene.h>

#include <algorithm>

namespace kalto {

int PictureHeight(bool fourByThree) {
    return fourByThree ? ostrel::FrameWidth * 3 / 4 : ostrel::FrameHeight;
}

PictureRect FitPicture(int outputWidth, int outputHeight, bool fourByThree) {
    const int pictureWidth = ostrel::FrameWidth;
    const int pictureHeight = PictureHeight(fourByThree);
    // The tighter side decides: 1920 x 1080 gives min(6, 5) = 5, so 1600 x 1000 at (160, 40).
    const int scale = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
    int width = pictureWidth * scale;
    int height = pictureHeight * scale;
    if (scale < 1) {
        // For 300 x 100: min(300, 160) = 160 wide, 100 high.
        width = std::min(outputWidth, outputHeight * pictureWidth / pictureHeight);
        height = width * pictureHeight / pictureWidth;
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace kalto
