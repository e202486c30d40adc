#include "ViewOptions.h"

#include "CommandLine.h"

namespace kalto {

const char ViewUsage[] =
    "Usage: kalto-view [options]\n"
    "Shows the scene in a window.\n"
    "\n"
    "  --scale N      whole-number scale of the 320x200 picture (3)\n"
    "  --aspect A     16:10 for square pixels (the default), 4:3 as on a CRT\n"
    "  --fps F        frames per second (70)\n"
    "  --frames N     quit after N frames, frame 0 being the start-up picture\n"
    "  --paused       start paused\n"
    "  --module PATH  the scene module (Ostrel.Kalto.so next to this program, or\n"
    "                 the installed one in ../lib/ostrel/)\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Keys: Enter and the arrows go to the scene while held; P pauses and, while\n"
    "paused, Space steps one frame; F11 toggles full screen; F12 saves the frame\n"
    "as kalto-frame-NNNNNN.png in the current folder; Esc or Q quits.\n";

ViewOptions ParseViewOptions(int argc, char** argv) {
    ViewOptions options;
    CommandLine line(argc, argv);
    while (line.Next()) {
        const std::string& option = line.Option();
        if (option == "--scale") {
            options.scale = static_cast<int>(line.Number(1, 16));
        } else if (option == "--aspect") {
            const std::string aspect = line.Value();
            if (aspect != "4:3" && aspect != "16:10")
                throw UsageError("--aspect is 4:3 or 16:10, not \"" + aspect + "\"");
            options.fourByThree = aspect == "4:3";
        } else if (option == "--fps") {
            options.fps = line.Number(1, 1000);
        } else if (option == "--frames") {
            options.frames = line.Number(1, 1000000000);
        } else if (option == "--module") {
            options.module = line.Value();
        } else if (option == "--paused") {
            options.paused = true;
        } else if (option == "--help") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else {
            line.Unknown();
        }
    }
    return options;
}

}  // namespace kalto
