/*
 * Turns the command line into a RenderOptions in two stages. A table of handlers first stores the
 * value of each option as it is read, then checks that look across several options run on the
 * finished result. A combination that cannot run leaves as a UsageError, so the caller gets no
 * half-checked options. The ranges given to Number here and the defaults in the RenderOptions
 * struct are repeated as text in RenderUsage, so a change to one needs the same change to the
 * other.
 */
#include "RenderOptions.h"

#include <unistd.h>

#include <vector>

#include "CollidingOutputs.h"
#include "CommandLine.h"
#include "WorkerPool.h"

namespace kalto {

const char RenderUsage[] =
    "Usage: kalto-render [options] --gif FILE | --webp FILE | --png FOLDER | --raw FILE\n"
    "Renders the scene frame by frame, the same bytes on every run.\n"
    "\n"
    "  --frames N     frames to render, frame 0 being the start-up picture (700)\n"
    "  --fps F        frames per second the recording plays at (70)\n"
    "  --keys SCRIPT  keys held while frames are made, e.g.\n"
    "                 enter@40-45,up+right@100-220,left@300 (frames inclusive;\n"
    "                 keys: enter, up, down, left, right; frame 0 is made\n"
    "                 before any key is read, so keys act from frame 1)\n"
    "  --gif FILE     an animated GIF that plays at F frames per second\n"
    "  --webp FILE    an animated WebP, every frame at its time; lossless\n"
    "  --webp-quality Q  a lossy WebP instead, quality 0 to 100\n"
    "  --webp-effort E   0 (fastest) to 6 (smallest) (4)\n"
    "  --png FOLDER   one palettized PNG per frame: frame-000000.png, ...\n"
    "  --raw FILE     packed rgb24 frames, 320x200, 192000 bytes each\n"
    "  --module PATH  the scene module (Ostrel.Kalto.so next to this program, or\n"
    "                 the installed one in ../lib/ostrel/)\n"
    "  --force        replace outputs that exist\n"
    "  --threads N    threads that encode frames, the same bytes for any N\n"
    "                 (the cores available)\n"
    "  --quiet        no progress line and no closing lines, only errors\n"
    "  --help, -h     this text\n"
    "  --version      the program's version\n"
    "An option's value may also follow an =, as in --frames=100, and every\n"
    "option may be written with one dash, as in -frames 100.\n"
    "A FILE of - is standard output. Outputs can be combined; each appears only\n"
    "when the whole run has succeeded, and a failed or stopped run leaves every\n"
    "file as it was. Exit status: 0 done, 1 failed, 2 bad command line.\n";

RenderOptions ParseRenderOptions(int argc, char** argv) {
    RenderOptions options;
    // Held as text until the frame count is settled, so --keys may come before --frames.
    std::string keys;
    // The values alone cannot show this: an explicit --webp-effort 4 leaves webpEffort just as its
    // default does.
    bool webpTuned = false;
    CommandLine(argc, argv)
        .Read({
            {"--frames", [&](CommandLine& line) { options.frames = line.Number(1, 100000000); }},
            {"--fps", [&](CommandLine& line) { options.fps = line.Number(1, 1000); }},
            {"--keys", [&](CommandLine& line) { keys = line.Value(); }},
            {"--gif", [&](CommandLine& line) { options.gif = line.Path(); }},
            {"--webp", [&](CommandLine& line) { options.webp = line.Path(); }},
            {"--webp-quality",
             [&](CommandLine& line) {
                 // The lower bound of 0 keeps -1 free to mean lossless, which is what webpQuality
                 // holds when the option is not given.
                 options.webpQuality = static_cast<int>(line.Number(0, 100));
                 webpTuned = true;
             }},
            {"--webp-effort",
             [&](CommandLine& line) {
                 options.webpEffort = static_cast<int>(line.Number(0, 6));
                 webpTuned = true;
             }},
            {"--png", [&](CommandLine& line) { options.pngFolder = line.Path(); }},
            {"--raw", [&](CommandLine& line) { options.raw = line.Path(); }},
            {"--module", [&](CommandLine& line) { options.module = line.Path(); }},
            {"--threads",
             [&](CommandLine& line) {
                 // Starts at 1, so the 0 that stands for the available cores comes only from
                 // leaving the option out.
                 options.threads = static_cast<int>(line.Number(1, MostThreads));
             }},
            {"--force", [&](CommandLine&) { options.force = true; }},
            {"--quiet", [&](CommandLine&) { options.quiet = true; }},
            {"--help", [&](CommandLine&) { options.help = true; }},
            {"--version", [&](CommandLine&) { options.version = true; }},
        });
    // Returns ahead of the checks, or --help alone would be refused for naming no output. The key
    // script is left unparsed on this path.
    if (options.help || options.version) return options;
    // Read last, since which frames exist depends on --frames.
    if (!keys.empty()) options.keys = KeyScript::Parse(keys, options.frames);

    // Holds just the file outputs that were given. An empty path means the option was not used,
    // and the PNG folder stays apart since it names many files.
    std::vector<Output> files;
    for (const Output& output : {Output{"--gif", options.gif}, Output{"--webp", options.webp},
                                 Output{"--raw", options.raw}})
        if (!output.path.empty()) files.push_back(output);
    if (files.empty() && options.pngFolder.empty())
        throw UsageError("nothing to write: give --gif, --webp, --png or --raw");
    // Tuning without --webp would have no effect, so it is refused rather than ignored.
    if (webpTuned && options.webp.empty())
        throw UsageError("--webp-quality and --webp-effort are for --webp");
    if (options.pngFolder == "-")
        throw UsageError("--png - : a PNG sequence needs a folder, not standard output");
    // Refuses "-" only while standard output is a terminal; redirected to a file or a pipe, the
    // same command line passes.
    for (const Output& output : files)
        if (output.path == "-" && isatty(STDOUT_FILENO))
            throw UsageError(std::string(output.option) +
                             " - writes binary data, not text: send it to a file or a pipe");
    RefuseCollidingOutputs(files, options.pngFolder);
    return options;
}

}  // namespace kalto
