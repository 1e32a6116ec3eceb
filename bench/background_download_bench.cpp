// The background download manager fetching 500 files (64 KiB to 4 MiB) from the local file
// server to disk, four in flight with their MD5s checked, against curl's own parallel mode
// writing the same files in the same run; and the heap allocations per received piece once warm.
//
//   background_download_bench [--benchmark_filter=...]
// Prints each figure, then the ratio and the allocations per piece.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/curl_fetch.h"
#include "bench/support/median_reporter.h"
#include "bench/support/served_content.h"
#include "hotupdate/background/download_manager.h"
#include "hotupdate/update_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/log/engine_log.h"

namespace {

namespace fs = std::filesystem;

using ashen::GameEngine::Download::DownloadManager;
using ashen::GameEngine::Download::DownloadTaskInfo;
using Content = ashen::bench::ServedContent;

constexpr int kFileCount = 500;
constexpr double kMinFileBytes = 64 * 1024;
constexpr double kMaxFileBytes = 4 * 1024 * 1024;
constexpr std::int32_t kInFlight = 4;
// SetTaskCore's second argument: 16 x 4 x 1024 makes 64 KiB buffers.
constexpr std::int32_t kKilobytes = 16;
constexpr const char* kSaveFolder = "background/";

Content& TheContent() {
  static Content content({"ashen-background-download-bench", kFileCount, kMinFileBytes, kMaxFileBytes});
  return content;
}

struct BenchMain final : ashen::UpdateHost {
  void GotoGame() override {}
  void doEnterGame() override {}
  void FinishHotUpdate() override {}
};

// One engine with Main, its frames run back to back and timed by the steady clock as the
// player's are, so the speed text comes once a real second.
class Player {
 public:
  Player() : object_(ashen::engine::GameObject::Create("Main")) {
    ashen::UpdateHost::SetCurrent(object_->AddComponent<BenchMain>());
  }
  ~Player() { ashen::UpdateHost::SetCurrent(nullptr); }

  template <typename Done>
  void runUntil(const Done& done) {
    using Clock = std::chrono::steady_clock;
    for (auto last = Clock::now(); !done();) {
      const auto now = Clock::now();
      engine_.Step(std::chrono::duration<double>(now - last).count());
      last = now;
    }
  }

 private:
  ashen::engine::Engine engine_;
  std::shared_ptr<ashen::engine::GameObject> object_;
};

struct Outcome {
  int succeeded = 0;
  int failed = 0;
  int speedEvents = 0;
};

std::shared_ptr<DownloadManager> MakeManager(std::int32_t core, std::int32_t kilobytes, Outcome& outcome) {
  ashen::GameEngine::Download::DownloadSettings settings;
  settings.networkReachable = [] { return true; };
  settings.sendEvent = [&outcome](const std::string&, const std::string&) { ++outcome.speedEvents; };
  auto manager = std::make_shared<DownloadManager>(std::move(settings));
  manager->SetTaskCore(core, kilobytes);
  return manager;
}

// Queues the served file with its size and MD5, under the save folder, with order `order`.
void Queue(DownloadManager& manager, const Content& content, const std::string& name,
           const ashen::tools::ContentFile& file, float order, Outcome& outcome) {
  const std::string saveName = kSaveFolder + name;
  manager.Enqueue(DownloadTaskInfo{
      .saveName = saveName,
      .bundleName = name,
      .resUrl = content.fileUrl(name, file),
      .md5 = file.md5,
      .totalSize = static_cast<std::int32_t>(file.size),
      .errorCount = 1,
      .callback = [&outcome](bool success) { ++(success ? outcome.succeeded : outcome.failed); },
      .process = [](const std::string&, double fraction) { benchmark::DoNotOptimize(fraction); },
  });
  manager.TaskUpDateOrder(saveName, order, false);
}

void ForgetDownloads(const Content& content) {
  fs::remove_all(content.documents() / kSaveFolder);
  fs::remove_all(content.documents() / DownloadManager::DOWNLOAD_TMEP);
}

void BM_BackgroundDownload(benchmark::State& state) {
  const Content& content = TheContent();
  ashen::log::EngineLog::SetConsoleEnabled(false);
  Player player;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetDownloads(content);
    ashen::bench::Settle();
    state.ResumeTiming();
    Outcome outcome;
    const auto manager = MakeManager(kInFlight, kKilobytes, outcome);
    // Lua keeps a few dozen distinct order values.
    int i = 0;
    for (const auto& [name, file] : content.builder().files()) {
      Queue(*manager, content, name, file, static_cast<float>(1 + i++ % 40), outcome);
    }
    manager->ReStartDown();
    player.runUntil([&] { return manager->queuedCount() == 0; });
    manager->Dispose();
    if (outcome.succeeded != kFileCount) {
      state.SkipWithError("a download failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

// curl's downloads are flushed to the device, like for like with the manager's flush of each
// file before it is moved into place.
void BM_CurlParallelFour(benchmark::State& state) {
  ashen::bench::RunCurlParallel(state, TheContent(), kInFlight, ashen::bench::Flush::BeforeInstall);
}

// The allocations of one download, alone, from the start of the pump to the end of the task.
struct Measured {
  std::size_t allocations;
  std::int64_t pieces;
};

Measured DownloadAlone(Player& player, const Content& content, const std::string& name,
                       const ashen::tools::ContentFile& file, std::int32_t kilobytes) {
  ForgetDownloads(content);
  Outcome outcome;
  const auto manager = MakeManager(1, kilobytes, outcome);
  Queue(*manager, content, name, file, 1, outcome);
  const std::size_t before = ashen::bench::AllocationCount();
  manager->ReStartDown();
  player.runUntil([&] { return manager->queuedCount() == 0; });
  const std::size_t allocations = ashen::bench::AllocationCount() - before;
  manager->Dispose();
  const std::int64_t pieceBytes = std::int64_t{kilobytes} * DownloadManager::CONST_BYTES;
  const auto size = static_cast<std::int64_t>(file.size);
  return {allocations, outcome.succeeded == 1 ? (size + pieceBytes - 1) / pieceBytes : 0};
}

std::vector<double> g_allocationsPerPiece;

// The largest file, once through 4 KiB pieces and once through 64 KiB pieces: what a download
// costs once (its request, its file, its log lines) is the same in both, so the difference of
// the allocations over the difference of the pieces is what each received piece costs. Both are
// run once before, so that the web client's connections and the log are warm. The counter sees
// the whole process, the file server included: its record of requests grows now and then.
void BM_AllocationsPerPiece(benchmark::State& state) {
  const Content& content = TheContent();
  ashen::log::EngineLog::SetConsoleEnabled(false);
  const auto& files = content.builder().files();
  const auto largest = std::max_element(files.begin(), files.end(),
                                        [](const auto& a, const auto& b) { return a.second.size < b.second.size; });
  Player player;
  constexpr std::int32_t kSmallPieces = 4;
  constexpr std::int32_t kLargePieces = 64;
  DownloadAlone(player, content, largest->first, largest->second, kSmallPieces);
  DownloadAlone(player, content, largest->first, largest->second, kLargePieces);
  for (auto _ : state) {
    const Measured small = DownloadAlone(player, content, largest->first, largest->second, kSmallPieces);
    const Measured large = DownloadAlone(player, content, largest->first, largest->second, kLargePieces);
    if (small.pieces == 0 || large.pieces == 0) {
      state.SkipWithError("the download failed");
      return;
    }
    const double perPiece = (static_cast<double>(small.allocations) - static_cast<double>(large.allocations)) /
                            static_cast<double>(small.pieces - large.pieces);
    state.counters["allocs_per_piece"] = perPiece;
    state.counters["allocs_per_download"] = static_cast<double>(large.allocations);
    g_allocationsPerPiece.push_back(perPiece);
  }
}

BENCHMARK(BM_BackgroundDownload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_CurlParallelFour)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_AllocationsPerPiece)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

class RatioReporter : public ashen::bench::MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    PrintRatio("BM_CurlParallelFour", "BM_BackgroundDownload", " (goal >= 0.8)");
    if (g_allocationsPerPiece.empty()) return;
    std::vector<double> sorted = g_allocationsPerPiece;
    std::sort(sorted.begin(), sorted.end());
    std::printf("allocations per received piece after warm-up: median %.3f, most %.3f of %zu runs (goal 0)\n",
                sorted[sorted.size() / 2], sorted.back(), sorted.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return ashen::bench::RunBenchmarks(argc, argv, reporter);
}
