// kalto-view's command line.
#pragma once

#include <string>

#include "Keys.h"

namespace kalto {

struct ViewOptions {
    int scale = 3;
    bool fourByThree = false;  // a 320 x 200 picture as a 4:3 screen shows it
    long fps = 70;
    long frames = 0;  // 0: until closed
    std::string module;
    bool paused = false;
    bool help = false;
    bool version = false;

    // Running unattended, as a screensaver does.
    unsigned long windowId = 0;  // --window-id: another program's window
    bool root = false;           // --root: $XSCREENSAVER_WINDOW, else the root window
    long reseedSeconds = 0;      // --reseed: Enter for one frame this often; 0 never
    KeySet pan = 0;              // --pan: arrows held on every frame
};

// Reads the options; throws UsageError on a command line that cannot run.
ViewOptions ParseViewOptions(int argc, char** argv);

extern const char ViewUsage[];

// An X window id written in decimal or in hex after "0x"; 0 when `text`
// is neither or names no possible window.
unsigned long ParseWindowId(const std::string& text);

}  // namespace kalto
