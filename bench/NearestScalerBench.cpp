// The in-process hosts' scaler at the sizes they are asked for most, each
// next to memset of the same bytes (what writing the picture costs at the
// least) and the 320 x 200 one next to the step that makes the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FrameTimeline.h"
#include "NearestScaler.h"
#include "RatioReport.h"

namespace {

using kalto::kit::FrameTimeline;
using kalto::kit::NearestScaler;

struct Size {
    unsigned width, height;
};
constexpr Size Sizes[] = {{320, 200}, {1920, 1080}, {3840, 2160}};

// A frame of noise and a table of distinct colours: no run of equal
// pixels for the scaler to profit from.
struct Source {
    Source() {
        std::mt19937 random(70);
        for (uint8_t& pixel : frame) pixel = static_cast<uint8_t>(random());
        for (int i = 0; i < 256; ++i)
            colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                          static_cast<uint8_t>(i * 7), 0};
    }
    std::vector<uint8_t> frame = std::vector<uint8_t>(ostrel::FrameSize);
    RGBQUAD colours[256];
};

std::string Name(const char* what, Size size, const char* layout) {
    return std::string(what) + "/" + std::to_string(size.width) + "x" +
           std::to_string(size.height) + "/" + layout;
}

void Scale(benchmark::State& state, Size size, NearestScaler::Layout layout) {
    static const Source source;
    NearestScaler scaler(size.width, size.height);
    const size_t stride = size_t{size.width} * (layout == NearestScaler::Rgba ? 4 : 3);
    std::vector<uint8_t> picture(stride * size.height);
    for (auto _ : state) {
        scaler.Draw(source.frame.data(), source.colours, picture.data(), stride, layout);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
}

void Memset(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> picture(bytes);
    int value = 0;
    for (auto _ : state) {
        std::memset(picture.data(), ++value, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The frame itself, playing on a frame a call.
void Step(benchmark::State& state) {
    FrameTimeline timeline;
    long number = 0;
    for (auto _ : state) {
        timeline.GoTo(++number);
        benchmark::DoNotOptimize(timeline.Frame()[0]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> ratios;
    for (const Size size : Sizes) {
        for (const auto& [layout, name, bytes] : {std::tuple{NearestScaler::Rgba, "rgba", 4},
                                                  std::tuple{NearestScaler::Rgb, "rgb", 3}}) {
            const std::string scale = Name("Scale", size, name);
            const std::string memset = Name("Memset", size, name);
            benchmark::RegisterBenchmark(scale.c_str(), Scale, size, layout)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(memset.c_str(), Memset,
                                         size_t{size.width} * size.height * bytes)
                ->Unit(benchmark::kMicrosecond);
            ratios.emplace_back(scale, memset);
        }
    }
    benchmark::RegisterBenchmark("Step", Step)->Unit(benchmark::kMicrosecond);
    ratios.emplace_back(Name("Scale", Sizes[0], "rgba"), "Step");

    return ostrel::bench::RunWithRatios(argc, argv, ratios);
}
