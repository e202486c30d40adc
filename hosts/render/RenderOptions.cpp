#include "RenderOptions.h"

#include <unistd.h>

#include "CommandLine.h"

namespace kalto {

const char RenderUsage[] =
    "Usage: kalto-render [options] --gif FILE | --png FOLDER | --raw FILE|-\n"
    "Renders the scene frame by frame, the same bytes on every run.\n"
    "\n"
    "  --frames N     frames to render, frame 0 being the start-up picture (700)\n"
    "  --fps F        frames per second the recording plays at (70)\n"
    "  --keys SCRIPT  keys held while frames are made, e.g.\n"
    "                 enter@40-45,up+right@100-220,left@300 (frames inclusive;\n"
    "                 keys: enter, up, down, left, right; frame 0 is made\n"
    "                 before any key is read)\n"
    "  --gif FILE     an animated GIF that plays at F frames per second\n"
    "  --png FOLDER   one palettized PNG per frame: frame-000000.png, ...\n"
    "  --raw FILE|-   packed rgb24 frames, 320x200, 192000 bytes each\n"
    "  --module PATH  the scene module (Ostrel.Kalto.so next to this program, or\n"
    "                 the installed one in ../lib/ostrel/)\n"
    "  --force        replace files that exist\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "Outputs can be combined. Exit status: 0 done, 1 failed, 2 bad command line.\n";

RenderOptions ParseRenderOptions(int argc, char** argv) {
    RenderOptions options;
    CommandLine line(argc, argv);
    while (line.Next()) {
        const std::string& option = line.Option();
        if (option == "--frames")
            options.frames = line.Number(1, 100000000);
        else if (option == "--fps")
            options.fps = line.Number(1, 1000);
        else if (option == "--keys")
            options.keys = KeyScript::Parse(line.Value());
        else if (option == "--gif")
            options.gif = line.Value();
        else if (option == "--png")
            options.pngFolder = line.Value();
        else if (option == "--raw")
            options.raw = line.Value();
        else if (option == "--module")
            options.module = line.Value();
        else if (option == "--force")
            options.force = true;
        else if (option == "--help")
            options.help = true;
        else if (option == "--version")
            options.version = true;
        else
            line.Unknown();
    }
    if (options.help || options.version) return options;
    if (options.gif.empty() && options.pngFolder.empty() && options.raw.empty())
        throw UsageError("nothing to write: give --gif, --png or --raw");
    if (options.raw == "-" && isatty(STDOUT_FILENO))
        throw UsageError("--raw - writes video, not text: send it to a file or a pipe");
    return options;
}

}  // namespace kalto
