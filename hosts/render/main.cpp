// kalto-render: runs the scene headless and records its frames as an
// animated GIF or WebP, a PNG sequence or raw rgb24 video.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "EndingSignal.h"
#include "FrameSink.h"
#include "PngSequence.h"
#include "RenderOptions.h"
#include "RunProgram.h"
#include "SceneHost.h"
#include "SceneModule.h"
#include "TerminalReport.h"
#include "WorkerPool.h"

namespace {

using namespace kalto;

constexpr char Program[] = "kalto-render";

using Sinks = std::vector<std::unique_ptr<FrameSink>>;

bool Add(std::unique_ptr<FrameSink> sink, Sinks& sinks) {
    if (sink == nullptr) return false;
    sinks.push_back(std::move(sink));
    return true;
}

// Every output is opened before the first frame, so that a target that
// cannot be written, or that exists, stops the run before any work.
bool OpenSinks(const RenderOptions& options, WorkerPool& pool, Sinks& sinks, std::string& error) {
    auto open = [&](const std::string& path) {
        return OutputFile::Open(path, options.force, error, "--force");
    };
    if (!options.gif.empty()) {
        auto file = open(options.gif);
        if (file == nullptr) return false;
        sinks.push_back(MakeGif(std::move(file), GifTimeline(options.frames, options.fps), pool));
    }
    if (!options.webp.empty()) {
        auto file = open(options.webp);
        const WebpSettings settings{options.frames, options.fps, options.webpQuality,
                                    options.webpEffort};
        if (file == nullptr || !Add(MakeWebp(std::move(file), settings, pool, error), sinks))
            return false;
    }
    if (!options.pngFolder.empty() &&
        !Add(OpenPngSequence(options.pngFolder, options.force, pool, error), sinks))
        return false;
    if (!options.raw.empty()) {
        auto file = open(options.raw);
        if (file == nullptr) return false;
        sinks.push_back(MakeRawVideo(std::move(file)));
    }
    return true;
}

void ReportOutputs(const RenderOptions& options) {
    for (const std::string* path : {&options.gif, &options.webp, &options.raw})
        if (!path->empty())
            std::fprintf(stderr, "%s: wrote %s\n", Program, OutputLine(*path).c_str());
    if (!options.pngFolder.empty())
        std::fprintf(stderr, "%s: wrote %s\n", Program,
                     OutputLine(options.pngFolder, options.frames).c_str());
}

// Renders into every output and puts them in place; an output not put in
// place is removed when `sinks` goes.
int RenderInto(const RenderOptions& options, SceneModule& module, WorkerPool& pool, Sinks& sinks) {
    std::string error;
    // An ending signal interrupts the opening of a FIFO nobody reads.
    if (!OpenSinks(options, pool, sinks, error))
        return EndingSignal() != 0 ? 1 : Fail(Program, error);

    // For a person watching: never into a file or a pipe.
    const bool toPerson = !options.quiet && isatty(STDERR_FILENO) == 1;
    ProgressLine progress(Program, options.frames, stderr);
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    SceneHost host(module.GetScene());
    RunFrames(
        host, options.frames, [&](long number) { return options.keys.KeysAt(number); },
        [&](const SceneHost& shown) {
            if (EndingSignal() != 0) return false;
            for (auto& sink : sinks)
                if (!sink->Write(shown.FrameNumber(), shown.Frame(), shown.Colours(), error))
                    return false;
            if (toPerson) progress.Show(shown.FrameNumber() + 1, seconds());
            return true;
        });
    progress.End();
    if (EndingSignal() != 0) return 1;
    if (!error.empty()) return Fail(Program, error);
    for (auto& sink : sinks)
        if (!sink->Finish(error)) return Fail(Program, error);
    // Once the outputs start going into place, the run is no longer stopped.
    if (EndingSignal() != 0) return 1;
    for (auto& sink : sinks)
        if (!sink->Commit(error)) return Fail(Program, error);
    if (toPerson) ReportOutputs(options);
    return 0;
}

int Render(const RenderOptions& options) {
    std::string error;
    auto module =
        SceneModule::Open(options.module.empty() ? DefaultModulePath() : options.module, error);
    if (module == nullptr) return Fail(Program, error);
    CatchEndingSignals();
    int status = 0;
    {
        // The threads outlive the outputs, whose jobs own what they read.
        WorkerPool pool(options.threads > 0 ? options.threads : AvailableCores());
        Sinks sinks;
        status = RenderInto(options, *module, pool, sinks);
    }
    if (status != 0 && EndingSignal() != 0) EndBySignal(EndingSignal());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return kalto::RunProgram(Program, argc, argv, kalto::ParseRenderOptions, kalto::RenderUsage,
                             Render);
}
