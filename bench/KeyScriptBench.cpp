// Key scripts of many entries: reading them (linear in their length, plus
// a sort), refusing a bad token at the end (as long as reading), and the
// keys of a frame (logarithmic in the entries).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "KeyScript.h"

namespace {

using kalto::KeyScript;

// `entries` entries of 8 to 15 characters each, a few frames apart.
std::string ScriptOf(long entries) {
    std::string script;
    const char* keys[] = {"enter", "up+right", "down", "left"};
    for (long i = 0; i < entries; ++i) {
        if (i) script += ',';
        script += keys[i % 4] + std::string("@") + std::to_string(3 * i + 1) + "-" +
                  std::to_string(3 * i + 2);
    }
    return script;
}

void ReadAScript(benchmark::State& state) {
    const std::string script = ScriptOf(state.range(0));
    for (auto _ : state) {
        KeyScript read;
        kalto::KeyScriptFault fault;
        benchmark::DoNotOptimize(KeyScript::Read(script, KeyScript::Endless, read, fault));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ReadAScript)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void RefuseABadTokenAtTheEnd(benchmark::State& state) {
    const std::string script = ScriptOf(state.range(0)) + ",lft@5";
    for (auto _ : state) {
        KeyScript read;
        kalto::KeyScriptFault fault;
        benchmark::DoNotOptimize(KeyScript::Read(script, KeyScript::Endless, read, fault));
        benchmark::DoNotOptimize(fault.Excerpt(script));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RefuseABadTokenAtTheEnd)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void KeysOfAFrame(benchmark::State& state) {
    KeyScript script = KeyScript::Parse(ScriptOf(state.range(0)), KeyScript::Endless);
    std::mt19937 random(70);
    std::uniform_int_distribution<long> frame(0, 3 * state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(script.KeysAt(frame(random)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(KeysOfAFrame)->RangeMultiplier(100)->Range(100, 1000000)->Complexity(benchmark::oLogN);

}  // namespace
