// Where the saver's picture goes on a monitor or in a preview window. No
// Windows call: the native tests check it too.
#pragma once

#include <stdint.h>

namespace kalto::saver {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// The largest whole-number multiple of 320 x 200 that fits, centred, with
// black bars around it; an output smaller than 320 x 200 gets the picture
// shrunk to fit, keeping its shape (at least 1 x 1 when there is room).
PictureRect FitPicture(int outputWidth, int outputHeight);

}  // namespace kalto::saver
