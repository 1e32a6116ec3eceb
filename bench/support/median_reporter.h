// The console report with each benchmark's median real time kept, for the lines a bench prints
// after it: its figures beside the baselines measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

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
  // Function name ("BM_...") → median real time, in the benchmark's unit.
  std::map<std::string, double> medians_;
};

}  // namespace ashen::bench
