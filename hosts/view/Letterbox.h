// Where the picture goes in a window of any size.
#pragma once

namespace kalto {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// The picture's shape on screen: 320 x 200, or 320 x 240 for 4:3.
int PictureHeight(bool fourByThree);

// The largest whole-number multiple of the picture that fits in the
// output, centred with black bars; a smaller output gets the picture
// shrunk to fit, keeping its shape.
PictureRect FitPicture(int outputWidth, int outputHeight, bool fourByThree);

}  // namespace kalto
