// kalto-view's command line.
#pragma once

#include <string>

#include "Keys.h"
#include "RendererChoice.h"

namespace kalto {

struct ViewOptions {
    int scale = 3;
    bool fourByThree = false;  // a 320 x 200 picture as a 4:3 screen shows it
    long rate = 70;            // frames the scene makes a second
    long frames = 0;           // 0: until closed
    std::string module;
    bool paused = false;
    bool showFrameRate = false;  // over the picture, as a screensaver hack's -fps
    Renderer renderer = Renderer::Auto;
    std::string saveFolder;  // --save-folder: where F12 saves, else the pictures folder
    std::string display;     // -display: the X display, else $DISPLAY
    bool help = false;
    bool version = false;

    // Running unattended, as a screensaver does.
    unsigned long windowId = 0;  // --window-id: another program's window
    bool root = false;           // --root: $XSCREENSAVER_WINDOW, else the root window
    long reseedSeconds = 0;      // --reseed: Enter for one frame this often; 0 never
    KeySet pan = 0;              // --pan: arrows held on every frame
};

// Reads the options; throws UsageError on a command line that cannot run.
// Every option may be written with one dash as well, as screensaver hacks'
// options are; -fps and --fps with no value after them show the frame
// rate, as a hack's do, and --fps F sets the rate.
ViewOptions ParseViewOptions(int argc, char** argv);

extern const char ViewUsage[];

// An X window id written in decimal or in hex after "0x"; 0 when `text`
// is neither or names no possible window.
unsigned long ParseWindowId(const std::string& text);

}  // namespace kalto
