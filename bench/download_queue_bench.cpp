// The hot-update downloader's queue: 10,000 files added with priorities through AddTask, and
// 100,000 queued downloads taken from the front one by one as the passes start them, each beside
// a bare std::deque pushing and popping as many entries in the same run.
//
//   download_queue_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "hotupdate/download_queue.h"
#include "hotupdate/downloader.h"

namespace {

using ashen::FileVersion;

constexpr int kAddedFiles = 10'000;
constexpr int kDrainedFiles = 100'000;
// Lua hands out a few dozen distinct priorities, most files with one of the first few.
constexpr int kPriorities = 40;

std::vector<FileVersion> MakeFiles(int count) {
  std::vector<FileVersion> files;
  files.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    files.push_back({"group" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".ab", "", "", 4096,
                     1 + (i * 7919) % kPriorities, 0});
  }
  return files;
}

void BM_AddTaskWithPriorities(benchmark::State& state) {
  const std::vector<FileVersion> files = MakeFiles(kAddedFiles);
  for (auto _ : state) {
    state.PauseTiming();
    auto downloader = std::make_unique<ashen::Orvane::Downloader>(5, "");
    state.ResumeTiming();
    for (const FileVersion& file : files) downloader->AddTask(file);
    benchmark::DoNotOptimize(downloader->TotalCount);
    state.PauseTiming();
    downloader.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAddedFiles);
}
BENCHMARK(BM_AddTaskWithPriorities)->Unit(benchmark::kMillisecond);

void BM_DequeBaselinePush(benchmark::State& state) {
  const std::vector<FileVersion> files = MakeFiles(kAddedFiles);
  for (auto _ : state) {
    std::deque<FileVersion> queue;
    for (const FileVersion& file : files) queue.push_back(file);
    benchmark::DoNotOptimize(queue.size());
  }
  state.SetItemsProcessed(state.iterations() * kAddedFiles);
}
BENCHMARK(BM_DequeBaselinePush)->Unit(benchmark::kMillisecond);

void BM_DrainQueuedDownloads(benchmark::State& state) {
  const std::vector<FileVersion> files = MakeFiles(kDrainedFiles);
  for (auto _ : state) {
    state.PauseTiming();
    ashen::Orvane::DownloadQueue queue;
    queue.Assign(files);
    state.ResumeTiming();
    while (!queue.Empty()) benchmark::DoNotOptimize(queue.PopFront());
  }
  state.SetItemsProcessed(state.iterations() * kDrainedFiles);
}
BENCHMARK(BM_DrainQueuedDownloads)->Unit(benchmark::kMillisecond);

void BM_DequeBaselinePop(benchmark::State& state) {
  const std::vector<FileVersion> files = MakeFiles(kDrainedFiles);
  for (auto _ : state) {
    state.PauseTiming();
    std::deque<FileVersion> queue(files.begin(), files.end());
    state.ResumeTiming();
    while (!queue.empty()) {
      FileVersion file = std::move(queue.front());
      queue.pop_front();
      benchmark::DoNotOptimize(file);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDrainedFiles);
}
BENCHMARK(BM_DequeBaselinePop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
