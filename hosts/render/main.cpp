// kalto-render: runs the scene headless and records its frames as an
// animated GIF, a PNG sequence or raw rgb24 video.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "CommandLine.h"
#include "FrameSink.h"
#include "RenderOptions.h"
#include "SceneHost.h"
#include "SceneModule.h"

namespace {

using namespace kalto;

constexpr char Program[] = "kalto-render";

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
    return 1;
}

// Every output is opened before the first frame, so that a target that
// cannot be written stops the run before any work.
bool OpenSinks(const RenderOptions& options, std::vector<std::unique_ptr<FrameSink>>& sinks,
               std::string& error) {
    if (!options.gif.empty())
        sinks.push_back(
            OpenGif(options.gif, GifTimeline(options.frames, options.fps), options.force, error));
    if (!error.empty()) return false;
    if (!options.pngFolder.empty())
        sinks.push_back(OpenPngSequence(options.pngFolder, options.frames, options.force, error));
    if (!error.empty()) return false;
    if (!options.raw.empty()) sinks.push_back(OpenRawVideo(options.raw, options.force, error));
    return error.empty();
}

int Render(const RenderOptions& options) {
    std::string error;
    auto module =
        SceneModule::Open(options.module.empty() ? DefaultModulePath() : options.module, error);
    if (module == nullptr) return Fail(error);
    std::vector<std::unique_ptr<FrameSink>> sinks;
    if (!OpenSinks(options, sinks, error)) return Fail(error);

    const bool showProgress = isatty(STDERR_FILENO) == 1;
    SceneHost host(module->GetScene());
    RunFrames(
        host, options.frames, [&](long number) { return options.keys.KeysAt(number); },
        [&](const SceneHost& shown) {
            for (auto& sink : sinks)
                if (!sink->Write(shown.FrameNumber(), shown.Frame(), shown.Colours(), error))
                    return false;
            if (showProgress)
                std::fprintf(stderr, "\r%s: frame %ld of %ld", Program, shown.FrameNumber() + 1,
                             options.frames);
            return true;
        });
    if (showProgress) std::fputc('\n', stderr);
    if (error.empty())
        for (auto& sink : sinks)
            if (!sink->Finish(error)) break;
    return error.empty() ? 0 : Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    return kalto::RunProgram(Program, argc, argv, kalto::ParseRenderOptions, kalto::RenderUsage,
                             Render);
}
