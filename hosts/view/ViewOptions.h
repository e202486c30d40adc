// kalto-view's command line.
#pragma once

#include <string>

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
};

// Reads the options; throws UsageError on a command line that cannot run.
ViewOptions ParseViewOptions(int argc, char** argv);

extern const char ViewUsage[];

}  // namespace kalto
