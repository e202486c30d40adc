// The frame step through each path and its peers (the literal reference and
// the best serial pass), the fills, and panning.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "../src/effect/FillPatterns.h"
#include "../src/effect/FilterPass.h"
#include "../src/effect/Panning.h"
#include "../src/effect/SceneRand.h"
#include "../src/effect/filter/FrameEnds.h"
#include "../src/effect/filter/PathInteriors.h"
#include "../tests/support/ReferenceFill.h"
#include "../tests/support/ReferenceFilter.h"
#include "RatioReport.h"

namespace {

using namespace ostrel;
using Frame = std::vector<uint8_t>;

// The frames a step is measured on: straight after each fill, and after
// many steps from the start-up noise.
enum Start { AfterNoise, AfterBlocks, AfterRows, AfterManySteps };
// Indexed by Start, so the order here must follow the enumerators.
const char* const StartNames[] = {"noise", "blocks", "rows", "many_steps"};

// Resetting the generator first makes every call with the same start give the same frame, so all
// passes are measured on equal input.
Frame StartFrame(Start start) {
    Frame frame(FrameSize);
    SceneRand::state = SceneRand::StartState;
    // The first three Start values are handed to FillFrame as pattern numbers, so they must keep
    // matching its patterns. AfterManySteps is no pattern and begins from noise.
    FillFrame(frame.data(), start == AfterManySteps ? int{PatternNoise} : int{start});
    if (start == AfterManySteps)
        for (int step = 0; step < 2000; ++step) FilterPass(frame.data());
    return frame;
}

using Pass = void (*)(uint8_t*);

// Times a pass by hand, because the copy that restores the frame would otherwise count towards it.
// This works only if the benchmark is registered with UseManualTime, as main does; without it the
// time set below is not the one reported.
void BM_Step(benchmark::State& state, Pass pass, Start start) {
    const Frame first = StartFrame(start);
    Frame frame = first;
    for (auto _ : state) {
        // Every pass starts from the same frame; only the pass is timed.
        std::memcpy(frame.data(), first.data(), FrameSize);
        const auto begin = std::chrono::steady_clock::now();
        pass(frame.data());
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frame.data());
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    // Items are pixels, one byte each, so the rate reads as pixels per second.
    state.SetItemsProcessed(state.iterations() * FrameSize);
}

void SerialPass(uint8_t* frame) { FilterPassWith(FilterPath::Serial, frame); }
void Sse2Pass(uint8_t* frame) { FilterPassWith(FilterPath::Sse2, frame); }
void Avx2Pass(uint8_t* frame) { FilterPassWith(FilterPath::Avx2, frame); }

struct PassEntry {
    const char* name;
    Pass pass;
    // The path that must be supported before main registers the entry; it does not choose what
    // pass runs. The reference has no path of its own and names Serial.
    FilterPath path;
};
const PassEntry Passes[] = {
    {"reference", test::ReferenceFilterPass, FilterPath::Serial},
    {"serial", SerialPass, FilterPath::Serial},
    {"sse2", Sse2Pass, FilterPath::Sse2},
    {"avx2", Avx2Pass, FilterPath::Avx2},
};

#if OSTREL_AVX2_PATH
// The head alone (the first 642 pixels, whose sources wrap), as the AVX2
// path runs it: its share of that path's pass.
void Avx2Head(uint8_t* frame) { filter::FilterHead(frame, filter::Avx2Chain); }
#endif

// The fill is timed without restoring anything: each iteration writes over the last frame, and
// SceneRand::state is not reset between iterations as it is in StartFrame.
void BM_Fill(benchmark::State& state, void (*fill)(uint8_t*, int), int number) {
    Frame frame(FrameSize);
    for (auto _ : state) {
        fill(frame.data(), number);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * FrameSize);
}

// Each iteration pans the frame the previous one left, so no copy is included in the time.
void BM_Pan(benchmark::State& state) {
    Frame frame = StartFrame(AfterNoise);
    for (auto _ : state) {
        // Up and Right: both moves run.
        PanFrame(frame.data(), VerticalMove::Up, HorizontalMove::Right);
        benchmark::DoNotOptimize(frame.data());
    }
}

// Registration and the ratio pairs both build names here, since a pair is found only by an exact
// match, such as Step/avx2/many_steps.
std::string StepName(const char* pass, Start start) {
    return std::string("Step/") + pass + "/" + StartNames[start];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> ratios;
    for (Start start : {AfterNoise, AfterBlocks, AfterRows, AfterManySteps}) {
        for (const PassEntry& entry : Passes) {
            if (!FilterPathSupported(entry.path)) continue;
            benchmark::RegisterBenchmark(StepName(entry.name, start).c_str(), BM_Step, entry.pass,
                                         start)
                ->UseManualTime();
        }
        // The library appends /manual_time to the names of benchmarks using manual time, so the
        // pairs must carry it too. Pairs are added even for paths skipped above; PrintRatios
        // passes over them.
        for (const char* fast : {"sse2", "avx2"})
            for (const char* slow : {"reference", "serial"})
                ratios.emplace_back(StepName(slow, start) + "/manual_time",
                                    StepName(fast, start) + "/manual_time");
    }
#if OSTREL_AVX2_PATH
    if (FilterPathSupported(FilterPath::Avx2)) {
        benchmark::RegisterBenchmark("Head/avx2/many_steps", BM_Step, Avx2Head, AfterManySteps)
            ->UseManualTime();
        // The whole pass over its head: a ratio of 5.00x would mean that the head takes a fifth of
        // the pass.
        ratios.emplace_back(StepName("avx2", AfterManySteps) + "/manual_time",
                            "Head/avx2/many_steps/manual_time");
    }
#endif
    const char* const patterns[] = {"noise", "blocks", "rows"};
    // The pattern constants also index the names above, so the two must stay in step.
    for (int number : {PatternNoise, PatternBlocks, PatternRows}) {
        const std::string name = std::string("Fill/") + patterns[number];
        benchmark::RegisterBenchmark((name + "/one_draw_at_a_time").c_str(), BM_Fill,
                                     test::ReferenceFillFrame, number);
        benchmark::RegisterBenchmark((name + "/jump_ahead").c_str(), BM_Fill, FillFrame, number);
        // Fills use the default timing, so these names take no suffix.
        ratios.emplace_back(name + "/one_draw_at_a_time", name + "/jump_ahead");
    }
    benchmark::RegisterBenchmark("Pan/up_and_right", BM_Pan);

    return ostrel::bench::RunWithRatios(argc, argv, ratios);
}
