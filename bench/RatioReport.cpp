/*
 * Keeps one time per benchmark as the library reports its runs, then divides those times for the
 * named pairs. RunWithRatios ties it together: the run has to finish before PrintRatios, since the
 * map fills only while reports arrive.
 */
#include "RatioReport.h"

#include <cstdio>

namespace ostrel::bench {

void RatioReport::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Skipped runs have no iteration count to divide by.
        if (run.iterations <= 0) continue;
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        // emplace leaves an earlier entry alone, whereas the median below overwrites it.
        if (run.run_type == Run::RT_Iteration)
            secondsPerIteration_.emplace(run.run_name.str(), seconds);  // the first repetition
        else if (run.aggregate_name == "median")
            secondsPerIteration_[run.run_name.str()] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReport::PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    std::printf("\n%-44s %-44s %8s\n", "slower", "faster", "ratio");
    for (const auto& [slow, fast] : pairs) {
        const auto s = secondsPerIteration_.find(slow), f = secondsPerIteration_.find(fast);
        // A benchmark left out by the command line or never registered drops its pair instead of
        // failing.
        if (s == secondsPerIteration_.end() || f == secondsPerIteration_.end()) continue;
        std::printf("%-44s %-44s %7.2fx\n", slow.c_str(), fast.c_str(), s->second / f->second);
    }
}

int RunWithRatios(int argc, char** argv,
                  const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

}  // namespace ostrel::bench
