// The console report with each benchmark's median real and CPU times kept, for the lines a bench
// prints after it: its figures beside the baselines measured in the same run. On a machine
// shared with other work, real time also counts the time a benchmark waits for a core; CPU
// time does not.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ashen::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpuMedians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

 protected:
  // One line "<candidate>: baseline/candidate = <ratio><note>" from the two medians; nothing when
  // either did not run (a filtered run).
  void PrintRatio(const std::string& baseline, const std::string& candidate, const char* note = "") const {
    const auto base = medians_.find(baseline);
    const auto measured = medians_.find(candidate);
    if (base == medians_.end() || measured == medians_.end()) return;
    std::printf("%s: baseline/candidate = %.3f%s\n", candidate.c_str(), base->second / measured->second, note);
  }

  // Function name ("BM_...") → median real and CPU time, in the benchmark's unit.
  std::map<std::string, double> medians_;
  std::map<std::string, double> cpuMedians_;
};

// A bench's main: runs the benchmarks the command line selects through `reporter`, whose closing
// lines come after them.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace ashen::bench
