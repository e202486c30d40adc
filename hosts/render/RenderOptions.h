// kalto-render's command line.
#pragma once

#include <string>

#include "KeyScript.h"

namespace kalto {

struct RenderOptions {
    long frames = 700;
    long fps = 70;
    std::string module;
    KeyScript keys;  // none held
    std::string gif;
    std::string webp;
    int webpQuality = -1;  // lossless
    int webpEffort = 4;
    std::string pngFolder;
    std::string raw;
    bool force = false;
    bool quiet = false;  // no progress line, no closing lines
    int threads = 0;     // the cores available
    bool help = false;
    bool version = false;
};

// Reads the options; throws UsageError on a command line that cannot run,
// outputs that would overwrite each other included.
RenderOptions ParseRenderOptions(int argc, char** argv);

extern const char RenderUsage[];

}  // namespace kalto
