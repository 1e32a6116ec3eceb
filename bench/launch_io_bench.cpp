// The launch's two kinds of small writes against the bare system calls they stand on, measured in
// the same run: a Log line into the day's log file (console off) against an fwrite + fflush of the
// same entry to a FILE* kept open, and a preference write (PreferenceStore::Set) against a pwrite +
// fdatasync of the same bytes, the floor of a write that waits for the disk. Each pair prints the
// ratio baseline time / candidate time (1.0 = as fast as the baseline).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "base/log.h"
#include "bench/support/median_reporter.h"
#include "platform/engine/application.h"
#include "platform/log/engine_log.h"
#include "platform/store/preference_store.h"

namespace {

namespace fs = std::filesystem;

// A line of the size the launch writes most ("Checking for updates", a version, a URL).
const std::string kLine = "Request gate http://127.0.0.1:40123/gate?version=1.0.1766400000&platform=Windows";
const std::string kValue = "1.0.1766400000";

const fs::path& scratch() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / ("ashen-bench-launch-io-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

void BM_LogLine_DayFile(benchmark::State& state) {
  ashen::engine::Application::SetPersistentDataPath(scratch() / "documents");
  ashen::log::EngineLog::SetConsoleEnabled(false);
  ashen::Log::SetIsLogFile(true);
  for (auto _ : state) ashen::Log::Info(kLine);
  ashen::Log::SetIsLogFile(false);
  ashen::log::EngineLog::SetConsoleEnabled(true);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_LogLine_BareFwriteFlush(benchmark::State& state) {
  std::FILE* file = std::fopen((scratch() / "bare.log").c_str(), "ab");
  for (auto _ : state) {
    const std::string entry = ashen::Log::Decorate(kLine) + "\n\n\n";
    std::fwrite(entry.data(), 1, entry.size(), file);
    std::fflush(file);
  }
  std::fclose(file);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_PreferenceWrite_Store(benchmark::State& state) {
  auto store = ashen::store::PreferenceStore::Open(scratch() / "prefs.db");
  // A write of the value already stored changes no page and commits nothing, so each one differs.
  std::uint64_t written = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->Set("TransferedVersion", kValue + std::to_string(++written)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_PreferenceWrite_BarePwriteFdatasync(benchmark::State& state) {
  const int fd = ::open((scratch() / "bare.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  std::uint64_t written = 0;
  for (auto _ : state) {
    const std::string value = kValue + std::to_string(++written);
    benchmark::DoNotOptimize(::pwrite(fd, value.data(), value.size(), 0));
    benchmark::DoNotOptimize(::fdatasync(fd));
  }
  ::close(fd);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_LogLine_BareFwriteFlush)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LogLine_DayFile)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PreferenceWrite_BarePwriteFdatasync)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PreferenceWrite_Store)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the console report, then one ratio line per pair from the medians.
class RatioReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_LogLine_BareFwriteFlush", "BM_LogLine_DayFile");
    PrintRatio("BM_PreferenceWrite_BarePwriteFdatasync", "BM_PreferenceWrite_Store");
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::error_code ec;
  fs::remove_all(scratch(), ec);
  benchmark::Shutdown();
  return 0;
}
