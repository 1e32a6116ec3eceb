// A hot update of 2,000 files (4 KiB to 1 MiB) from the local file server with frames run back
// to back, five downloads in flight and one start per frame, against curl's own parallel mode
// fetching the same files to disk in the same run; and the comparison of 2,000 present document
// files, with the startup index of the check before and with every file hashed, against md5sum
// over the same files.
//
//   hot_update_bench [--benchmark_filter=...]
// Prints each figure, then the ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/curl_fetch.h"
#include "bench/support/served_content.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/present_file_index.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/engine/game_object.h"

namespace {

namespace fs = std::filesystem;

// Measures a full hot update against curl fetching the same files, and the check of files already
// on disk against md5sum. The benchmarks share one served content and one document folder, and
// Player drives the update's coroutines by stepping an engine until they finish. RatioReporter
// copies each timing into g_seconds as it is reported, and main turns those into throughputs and
// ratios once all benchmarks have run. Order matters: the md5sum benchmark downloads nothing
// itself and reads the files an earlier benchmark left in the folder.
constexpr int kFileCount = 2000;
constexpr double kMinFileBytes = 4 * 1024;
constexpr double kMaxFileBytes = 1024 * 1024;
// Goes both to the downloader and to the curl run, so the two sides work with the same
// concurrency.
constexpr std::int32_t kInFlight = 5;
constexpr double kFrameSeconds = 1.0 / 60;

// Has no behaviour of its own; it exists because a coroutine is started on a component.
struct Host final : ashen::engine::Component {};

using ashen::bench::Flush;
using ashen::bench::Settle;
using Content = ashen::bench::ServedContent;

// Built on the first call and kept until exit, so the benchmarks use the same files. The
// benchmarks here call it before their timed loops, which keeps the building of the content out of
// the figures.
Content& TheContent() {
  static Content content({"ashen-hot-update-bench", kFileCount, kMinFileBytes, kMaxFileBytes});
  return content;
}

fs::path DocumentBundles(const Content& content) { return content.documents() / "Bundles/Android"; }

// One engine with `Main`'s stand-in, running routines with frames back to back.
class Player {
 public:
  Player() : object_(ashen::engine::GameObject::Create("Main")), host_(object_->AddComponent<Host>()) {}
  // Blocks until the routine is done, with no limit on the number of frames, and returns false if
  // it ended with an error. The loop adds no wait of its own: kFrameSeconds is only the frame
  // length reported to the engine.
  bool run(ashen::engine::Routine routine) {
    const auto handle = host_->StartCoroutine(std::move(routine));
    while (!handle.isDone()) engine_.Step(kFrameSeconds);
    return handle.status()->error == nullptr;
  }

 private:
  // The engine is declared first so that it exists before the object and outlives it. host_ is a
  // plain pointer obtained from object_, so object_ must be initialized before it.
  ashen::engine::Engine engine_;
  std::shared_ptr<ashen::engine::GameObject> object_;
  Host* host_;
};

// The returned callbacks hold a reference to content and read the URLs when called, so content
// must outlive the context. The static from TheContent does.
ashen::HotUpdateContext Context(const Content& content, Flush flush = Flush::BeforeInstall) {
  ashen::HotUpdateSettings settings;
  settings.flushBeforeInstall = flush == Flush::BeforeInstall;
  return {[&content] { return content.hostUrl(); }, [&content] { return content.listUrl(); }, &ashen::HotUpdateView::None(),
          settings};
}

// Seconds per iteration. Zero means the benchmark has not reported, and main leaves out the lines
// that need it.
struct Figures {
  double update = 0;
  double updateCached = 0;
  double curl = 0;
  double curlSync = 0;
  double quickCheck = 0;
  double compare = 0;
  double md5sum = 0;
} g_seconds;

void BM_HotUpdate(benchmark::State& state, Flush flush) {
  Content& content = TheContent();
  ashen::log::EngineLog::SetConsoleEnabled(false);
  Player player;
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the folder makes each iteration a complete update; otherwise the second one would
    // find its files already present. The deletion and the settling stay off the clock.
    fs::remove_all(DocumentBundles(content));
    Settle();
    state.ResumeTiming();
    ashen::FileVersionList list("", false, true, Context(content, flush));
    // The order of the conditions matters: Prepare fills the list of needed files, the count
    // proves that all 2000 are queued, and only then does Download run. A partial update therefore
    // fails the benchmark instead of looking fast.
    if (!player.run(list.Prepare()) || list.NeedDownloadFiles.size() != kFileCount ||
        !player.run(list.Download(nullptr, nullptr, kInFlight))) {
      state.SkipWithError("the update failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

// curl fetching the same files to disk; with `flush`, followed by a flush of the file system,
// like for like with the update's flush before installation.
void BM_CurlParallelFive(benchmark::State& state, Flush flush) {
  ashen::bench::RunCurlParallel(state, TheContent(), kInFlight, flush);
}

// Files present since an earlier launch: their times lie well in the past.
void BackdateFiles(const fs::path& folder) {
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), anHourAgo);
  }
}

enum class Index { Kept, Removed };

// Every remote entry has its document file, so none is queued. With the startup index kept from
// the check before, no file is read; with it removed, every one is hashed.
void BM_ComparePresent(benchmark::State& state, Index index) {
  Content& content = TheContent();
  Player player;
  {
    ashen::FileVersionList list("", false, true, Context(content));
    fs::remove_all(DocumentBundles(content));
    if (!player.run(list.Prepare()) || !player.run(list.Download(nullptr, nullptr, kInFlight))) {
      state.SkipWithError("the update failed");
      return;
    }
  }
  // Must follow the download, which gives the files fresh times, and precede the first comparison,
  // so that every check sees the same times.
  BackdateFiles(DocumentBundles(content));
  const auto remote = ashen::FileVersionList::parse(content.hostUrl(), content.builder().VersionListText());
  // Uses a new list each time but hands it the remote entries parsed once above, so neither
  // fetching nor parsing the list is timed. Succeeds only if nothing is queued for download.
  const auto compare = [&] {
    ashen::FileVersionList list("", false, true, Context(content));
    list.Remote = *remote;
    return player.run(list.GenDownloadList()) && list.NeedDownloadFiles.empty();
  };
  // This untimed pass gives the first timed one a check before it, whose index it can use. No
  // return is needed on failure, because after SkipWithError the timed loop runs no iterations.
  if (!compare()) state.SkipWithError("the comparison found files to fetch");
  for (auto _ : state) {
    if (index == Index::Removed) {
      state.PauseTiming();
      // Repeated in each iteration because the preceding comparison leaves an index behind, which
      // would turn the next pass into the quick check.
      fs::remove(content.documents() / ashen::PresentFileIndex::kFileName);
      state.ResumeTiming();
    }
    if (!compare()) {
      state.SkipWithError("the comparison found files to fetch");
      return;
    }
  }
  // With the index kept, this rate counts the bytes the check vouches for, not bytes read.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

void BM_Md5sum(benchmark::State& state) {
  const Content& content = TheContent();
  // Names are passed separated by null bytes, so spaces in the path do not split them. The time
  // includes starting the shell, find and xargs.
  const std::string command = "find " + DocumentBundles(content).string() +
                              " -type f -print0 | xargs -0 md5sum > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("md5sum failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

// Benchmarks run in the order registered here, which puts each update next to its curl counterpart
// and md5sum after the comparisons that leave files in place. Real time is used because curl and
// md5sum work in other processes, whose CPU time would not be counted.
BENCHMARK_CAPTURE(BM_HotUpdate, flushed, Flush::BeforeInstall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_CurlParallelFive, then_sync, Flush::BeforeInstall)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_HotUpdate, not_flushed, Flush::None)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_CurlParallelFive, cached, Flush::None)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_ComparePresent, index_kept, Index::Kept)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_ComparePresent, every_file_hashed, Index::Removed)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The adjusted time is in the benchmark's own unit, milliseconds for all of these, so 2500
      // becomes 2.5 seconds.
      const double seconds = run.GetAdjustedRealTime() / 1e3;
      const std::string name = run.benchmark_name();
      // Reported names carry suffixes such as the iteration count, hence the prefix match. The
      // slash keeps not_flushed from matching flushed.
      if (name.starts_with("BM_HotUpdate/flushed")) g_seconds.update = seconds;
      if (name.starts_with("BM_HotUpdate/not_flushed")) g_seconds.updateCached = seconds;
      if (name.starts_with("BM_CurlParallelFive/then_sync")) g_seconds.curlSync = seconds;
      if (name.starts_with("BM_CurlParallelFive/cached")) g_seconds.curl = seconds;
      if (name.starts_with("BM_ComparePresent/index_kept")) g_seconds.quickCheck = seconds;
      if (name.starts_with("BM_ComparePresent/every_file_hashed")) g_seconds.compare = seconds;
      if (name.starts_with("BM_Md5sum")) g_seconds.md5sum = seconds;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double megabytes = static_cast<double>(TheContent().totalBytes()) / 1e6;
  // Dividing curl's time by the update's gives the ratio of their speeds. For 500 MB, an update of
  // 5 s and a curl run of 4.5 s print 100.0 MB/s and 400 files/s against 111.1 MB/s and 444
  // files/s, ratio 0.900.
  const auto ratio = [&](const char* what, double update, double curl) {
    if (update <= 0 || curl <= 0) return;
    std::printf("%s: hot update %.1f MB/s, %.0f files/s; curl %.1f MB/s, %.0f files/s; ratio %.3f (goal >= 0.9)\n", what,
                megabytes / update, kFileCount / update, megabytes / curl, kFileCount / curl, curl / update);
  };
  ratio("flushed to the device", g_seconds.update, g_seconds.curlSync);
  ratio("left in the cache", g_seconds.updateCached, g_seconds.curl);
  if (g_seconds.compare > 0 && g_seconds.md5sum > 0) {
    std::printf("comparison of present files: %.1f MB/s; md5sum: %.1f MB/s; ratio %.3f (goal >= 0.9)\n",
                megabytes / g_seconds.compare, megabytes / g_seconds.md5sum, g_seconds.md5sum / g_seconds.compare);
  }
  // Here the ratios are speedups: a quick check of 0.06 s against a full comparison of 1.2 s
  // prints 60.00 ms and 20.0x.
  if (g_seconds.quickCheck > 0 && g_seconds.compare > 0 && g_seconds.md5sum > 0) {
    std::printf("check with the startup index: %.2f ms; %.1fx the full comparison (goal >= 10), %.1fx md5sum\n",
                g_seconds.quickCheck * 1e3, g_seconds.compare / g_seconds.quickCheck,
                g_seconds.md5sum / g_seconds.quickCheck);
  }
  benchmark::Shutdown();
  return 0;
}
