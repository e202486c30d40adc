// The host kit's seeks (the frei0r plugin's and the element's), on a timeline that has played the
// first hour of frames (252000 at 70 a second, which takes a few seconds to make): going back to a
// random frame of it, to the frames farthest from a checkpoint, and the memory its checkpoints
// take.
#include <benchmark/benchmark.h>

#include <random>

#include "FrameTimeline.h"

namespace {

using kalto::kit::Checkpoints;
using kalto::kit::FrameTimeline;

constexpr long HourOfFrames = 70L * 3600;

FrameTimeline& PlayedAnHour() {
    static FrameTimeline* timeline = [] {
        auto* played = new FrameTimeline();
        while (!played->GoTo(HourOfFrames - 1)) {
        }
        return played;
    }();
    return *timeline;
}

void ReportCheckpoints(benchmark::State& state, const FrameTimeline& timeline) {
    state.counters["checkpoints"] = static_cast<double>(timeline.Saved().Count());
    state.counters["checkpoint_MB"] = static_cast<double>(timeline.Saved().Bytes()) / 1e6;
    state.counters["spacing"] = static_cast<double>(timeline.Saved().Spacing());
}

void SeekToARandomFrameOfTheHour(benchmark::State& state) {
    FrameTimeline& timeline = PlayedAnHour();
    std::mt19937 random(70);
    std::uniform_int_distribution<long> frame(0, HourOfFrames - 1);
    for (auto _ : state) {
        timeline.GoTo(frame(random));
        benchmark::DoNotOptimize(timeline.Frame()[0]);
    }
    ReportCheckpoints(state, timeline);
}
BENCHMARK(SeekToARandomFrameOfTheHour)->Unit(benchmark::kMillisecond);

// The frame just before a checkpoint: a whole spacing of steps.
void SeekToTheFarthestFrameFromACheckpoint(benchmark::State& state) {
    FrameTimeline& timeline = PlayedAnHour();
    const long spacing = timeline.Saved().Spacing();
    const long points = HourOfFrames / spacing;
    long next = 0;
    for (auto _ : state) {
        timeline.GoTo((next * 389 % points) * spacing + spacing - 1);
        ++next;
        benchmark::DoNotOptimize(timeline.Frame()[0]);
    }
    ReportCheckpoints(state, timeline);
}
BENCHMARK(SeekToTheFarthestFrameFromACheckpoint)->Unit(benchmark::kMillisecond);

// Playing on, one frame a call, as a host that does not seek.
void NextFrame(benchmark::State& state) {
    FrameTimeline timeline;
    long number = 0;
    for (auto _ : state) {
        timeline.GoTo(++number);
        benchmark::DoNotOptimize(timeline.Frame()[0]);
    }
}
BENCHMARK(NextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
