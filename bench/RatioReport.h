// A console report that also keeps each benchmark's time per iteration, so
// that the ratios between peers can be printed after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ostrel::bench {

class RatioReport : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures are meant to be read in logs and copied.
    RatioReport() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // "slow / fast" for every pair; names are the benchmarks' full names.
    // With repetitions, the ratio is that of the medians: on a shared
    // machine a run that was interrupted moves the mean, not the median.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const;

private:
    std::map<std::string, double> secondsPerIteration_;
};

// Runs the benchmarks registered, as the command line selects them, then
// prints the ratios of `pairs`; the program's exit status.
int RunWithRatios(int argc, char** argv,
                  const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace ostrel::bench
