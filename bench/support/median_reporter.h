// The console report with each benchmark's median real time kept, for the lines a bench prints
// after it: its figures beside the baselines measured in the same run.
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
      if (run.aggregate_name == "median") medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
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

  // Function name ("BM_...") → median real time, in the benchmark's unit.
  std::map<std::string, double> medians_;
};

}  // namespace ashen::bench
