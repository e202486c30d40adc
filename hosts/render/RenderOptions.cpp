#include "RenderOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "CommandLine.h"
#include "FrameSink.h"
#include "OutputFile.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

struct Output {
    const char* option;
    std::string path;
};

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// What a path names, the same whichever way it is written: the file's
// device and inode when it exists, else its folder's and its name, else the
// path itself, made absolute. `shared` is set for a character device, which
// several outputs may share (/dev/null).
std::string Identity(const std::string& given, bool* shared = nullptr) {
    struct stat status {};
    const bool isStandardOutput = given == "-";
    // Outputs are written where symbolic links lead, dangling ones too.
    const std::string followed = isStandardOutput ? given : FollowLinks(given);
    const std::string& path = followed.empty() ? given : followed;
    if (isStandardOutput ? fstat(STDOUT_FILENO, &status) == 0 : stat(path.c_str(), &status) == 0) {
        if (shared != nullptr) *shared = S_ISCHR(status.st_mode);
        return "inode:" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    }
    if (stat(FolderOf(path).c_str(), &status) == 0)
        return "inode:" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) +
               "/" + NameOf(path);
    std::error_code ignored;
    return "path:" + std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// Two outputs that name the same file, or a file inside the PNG sequence
// that the sequence would replace or remove, would destroy each other.
void RefuseCollidingOutputs(const std::vector<Output>& files, const std::string& pngFolder) {
    for (size_t i = 0; i < files.size(); ++i) {
        bool shared = false;
        const std::string path = WithoutTrailingSlashes(files[i].path);
        const std::string identity = Identity(path, &shared);
        for (size_t j = i + 1; j < files.size() && !shared; ++j)
            if (Identity(WithoutTrailingSlashes(files[j].path)) == identity)
                throw UsageError(std::string(files[i].option) + " " + files[i].path + " and " +
                                 files[j].option + " " + files[j].path + " are the same file");
        if (pngFolder.empty() || path == "-") continue;
        const std::string folder = Identity(WithoutTrailingSlashes(pngFolder));
        if (identity == folder)
            throw UsageError(std::string(files[i].option) + " " + files[i].path + " and --png " +
                             pngFolder + " are the same file");
        if (PngSequenceNumber(NameOf(path)) >= 0 && Identity(FolderOf(path)) == folder)
            throw UsageError(std::string(files[i].option) + " " + files[i].path +
                             " is a frame file of the sequence --png " + pngFolder + " writes");
    }
}

}  // namespace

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
    "  --help         this text\n"
    "  --version      the program's version\n"
    "A FILE of - is standard output. Outputs can be combined; each appears only\n"
    "when the whole run has succeeded, and a failed or stopped run leaves every\n"
    "file as it was. Exit status: 0 done, 1 failed, 2 bad command line.\n";

RenderOptions ParseRenderOptions(int argc, char** argv) {
    RenderOptions options;
    std::string keys;
    bool webpTuned = false;
    CommandLine line(argc, argv);
    while (line.Next()) {
        const std::string& option = line.Option();
        if (option == "--frames") {
            options.frames = line.Number(1, 100000000);
        } else if (option == "--fps") {
            options.fps = line.Number(1, 1000);
        } else if (option == "--keys") {
            keys = line.Value();
        } else if (option == "--gif") {
            options.gif = line.Value();
        } else if (option == "--webp") {
            options.webp = line.Value();
        } else if (option == "--webp-quality") {
            options.webpQuality = static_cast<int>(line.Number(0, 100));
            webpTuned = true;
        } else if (option == "--webp-effort") {
            options.webpEffort = static_cast<int>(line.Number(0, 6));
            webpTuned = true;
        } else if (option == "--png") {
            options.pngFolder = line.Value();
        } else if (option == "--raw") {
            options.raw = line.Value();
        } else if (option == "--module") {
            options.module = line.Value();
        } else if (option == "--threads") {
            options.threads = static_cast<int>(line.Number(1, MostThreads));
        } else if (option == "--force") {
            options.force = true;
        } else if (option == "--help") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else {
            line.Unknown();
        }
    }
    if (options.help || options.version) return options;
    // Read last, since which frames exist depends on --frames.
    if (!keys.empty()) options.keys = KeyScript::Parse(keys, options.frames);

    std::vector<Output> files;
    for (const Output& output : {Output{"--gif", options.gif}, Output{"--webp", options.webp},
                                 Output{"--raw", options.raw}})
        if (!output.path.empty()) files.push_back(output);
    if (files.empty() && options.pngFolder.empty())
        throw UsageError("nothing to write: give --gif, --webp, --png or --raw");
    if (webpTuned && options.webp.empty())
        throw UsageError("--webp-quality and --webp-effort are for --webp");
    if (options.pngFolder == "-")
        throw UsageError("--png - : a PNG sequence needs a folder, not standard output");
    for (const Output& output : files)
        if (output.path == "-" && isatty(STDOUT_FILENO))
            throw UsageError(std::string(output.option) +
                             " - writes binary data, not text: send it to a file or a pipe");
    RefuseCollidingOutputs(files, options.pngFolder);
    return options;
}

}  // namespace kalto
