// A hot update of 2,000 files (4 KiB to 1 MiB) from the local file server with frames run back
// to back, five downloads in flight and one start per frame, against curl's own parallel mode
// fetching the same files to disk in the same run; and the comparison of 2,000 present document
// files (every one hashed) against md5sum over the same files.
//
//   hot_update_bench [--benchmark_filter=...]
// Prints each figure, then the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/resource_roots.h"
#include "hotupdate/file_version_list.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/engine/game_object.h"
#include "tools/content/content_builder.h"
#include "tools/servers/file_server.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 2000;
constexpr double kMinFileBytes = 4 * 1024;
constexpr double kMaxFileBytes = 1024 * 1024;
constexpr std::int32_t kInFlight = 5;
constexpr const char* kVersion = "1.3.1712000000";
constexpr double kFrameSeconds = 1.0 / 60;

struct Host final : ashen::engine::Component {};

// The content: a source tree of 2,000 files, published on the file server, and an installed
// package that holds none of them.
class Content {
 public:
  Content() : root_(fs::temp_directory_path() / "ashen-hot-update-bench") {
    fs::remove_all(root_);
    const fs::path source = root_ / "source";
    std::mt19937 random(11);
    std::uniform_real_distribution<double> logSize(std::log(kMinFileBytes), std::log(kMaxFileBytes));
    std::string bytes(static_cast<std::size_t>(kMaxFileBytes), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    for (int i = 0; i < kFileCount; ++i) {
      const auto size = static_cast<std::size_t>(std::exp(logSize(random)));
      const fs::path file = source / ("group" + std::to_string(i % 20)) / ("file" + std::to_string(i) + ".ab");
      fs::create_directories(file.parent_path());
      bytes[0] = static_cast<char>(i);  // no two files alike
      std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
      totalBytes_ += size;
    }
    std::string error;
    builder_ = ashen::tools::ContentBuilder::FromFolder(source, kVersion, "Android", error);
    fs::create_directories(root_ / "empty");
    const auto package = ashen::tools::ContentBuilder::FromFolder(root_ / "empty", "1.2.1711000000", "Android", error);
    if (!builder_ || !package || !builder_->WriteFileServerLayout(root_ / "served", error) ||
        !package->WriteInAppPackage(root_ / "game.apk", {}, error)) {
      std::fprintf(stderr, "content: %s\n", error.c_str());
      std::exit(1);
    }
    server_ = std::make_unique<ashen::tools::FileServer>(root_ / "served");
    server_->Start();
    ashen::bench::UseResourceRoots(root_, "Android", root_ / "game.apk");
  }
  ~Content() {
    server_.reset();
    fs::remove_all(root_);
  }

  std::string hostUrl() const { return server_->url() + "/1.3"; }
  std::string listUrl() const { return hostUrl() + "/Bundles/Android/version_list." + kVersion; }
  std::vector<std::string> fileUrls() const {
    std::vector<std::string> urls;
    for (const auto& [name, file] : builder_->files()) {
      urls.push_back(hostUrl() + "/Bundles/Android/" + name + "." + file.md5);
    }
    return urls;
  }
  const ashen::tools::ContentBuilder& builder() const { return *builder_; }
  fs::path documentBundles() const { return root_ / "data/Bundles/Android"; }
  const fs::path& root() const { return root_; }
  std::uint64_t totalBytes() const { return totalBytes_; }

 private:
  fs::path root_;
  std::optional<ashen::tools::ContentBuilder> builder_;
  std::unique_ptr<ashen::tools::FileServer> server_;
  std::uint64_t totalBytes_ = 0;
};

Content& TheContent() {
  static Content content;
  return content;
}

// One engine with `Main`'s stand-in, running routines with frames back to back.
class Player {
 public:
  Player() : object_(ashen::engine::GameObject::Create("Main")), host_(object_->AddComponent<Host>()) {}
  bool run(ashen::engine::Routine routine) {
    const auto handle = host_->StartCoroutine(std::move(routine));
    while (!handle.isDone()) engine_.Step(kFrameSeconds);
    return handle.status()->error == nullptr;
  }

 private:
  ashen::engine::Engine engine_;
  std::shared_ptr<ashen::engine::GameObject> object_;
  Host* host_;
};

enum class Flush { BeforeInstall, None };

// Each run starts with nothing left for the device to write from the one before.
void Settle() {
  if (std::system("sync") != 0) std::fputs("sync failed\n", stderr);
}

ashen::HotUpdateContext Context(const Content& content, Flush flush = Flush::BeforeInstall) {
  ashen::HotUpdateSettings settings;
  settings.flushBeforeInstall = flush == Flush::BeforeInstall;
  return {[&content] { return content.hostUrl(); }, [&content] { return content.listUrl(); }, &ashen::HotUpdateView::None(),
          settings};
}

struct Figures {
  double update = 0;
  double updateCached = 0;
  double curl = 0;
  double curlSync = 0;
  double compare = 0;
  double md5sum = 0;
} g_seconds;

void BM_HotUpdate(benchmark::State& state, Flush flush) {
  Content& content = TheContent();
  ashen::log::EngineLog::SetConsoleEnabled(false);
  Player player;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(content.documentBundles());
    Settle();
    state.ResumeTiming();
    ashen::FileVersionList list("", false, true, Context(content, flush));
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
  const Content& content = TheContent();
  const fs::path out = content.root() / "curl-out";
  const fs::path config = content.root() / "curl.conf";
  {
    std::ofstream file(config);
    int i = 0;
    for (const std::string& url : content.fileUrls()) {
      file << "url = \"" << url << "\"\noutput = \"" << (out / std::to_string(i % 20) / std::to_string(i)).string()
           << "\"\n";
      ++i;
    }
  }
  const std::string command = "curl --silent --fail --create-dirs --parallel --parallel-max " +
                              std::to_string(kInFlight) + " --config " + config.string() + " 2>/dev/null" +
                              (flush == Flush::BeforeInstall ? " && sync -f " + content.root().string() : "");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    Settle();
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

// Every remote entry has its document file, so every one is hashed and none is queued.
void BM_ComparePresent(benchmark::State& state) {
  Content& content = TheContent();
  Player player;
  {
    ashen::FileVersionList list("", false, true, Context(content));
    fs::remove_all(content.documentBundles());
    if (!player.run(list.Prepare()) || !player.run(list.Download(nullptr, nullptr, kInFlight))) {
      state.SkipWithError("the update failed");
      return;
    }
  }
  const auto remote = ashen::FileVersionList::parse(content.hostUrl(), content.builder().VersionListText());
  for (auto _ : state) {
    ashen::FileVersionList list("", false, true, Context(content));
    list.Remote = *remote;
    if (!player.run(list.GenDownloadList()) || !list.NeedDownloadFiles.empty()) {
      state.SkipWithError("the comparison found files to fetch");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.totalBytes()));
  state.SetItemsProcessed(state.iterations() * kFileCount);
}

void BM_Md5sum(benchmark::State& state) {
  const Content& content = TheContent();
  const std::string command = "find " + content.documentBundles().string() +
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

BENCHMARK_CAPTURE(BM_HotUpdate, flushed, Flush::BeforeInstall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_CurlParallelFive, then_sync, Flush::BeforeInstall)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_HotUpdate, not_flushed, Flush::None)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_CurlParallelFive, cached, Flush::None)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ComparePresent)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double seconds = run.GetAdjustedRealTime() / 1e3;
      const std::string name = run.benchmark_name();
      if (name.starts_with("BM_HotUpdate/flushed")) g_seconds.update = seconds;
      if (name.starts_with("BM_HotUpdate/not_flushed")) g_seconds.updateCached = seconds;
      if (name.starts_with("BM_CurlParallelFive/then_sync")) g_seconds.curlSync = seconds;
      if (name.starts_with("BM_CurlParallelFive/cached")) g_seconds.curl = seconds;
      if (name.starts_with("BM_ComparePresent")) g_seconds.compare = seconds;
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
  const auto ratio = [&](const char* what, double update, double curl) {
    if (update <= 0 || curl <= 0) return;
    std::printf("%s: hot update %.1f MB/s, %.0f files/s; curl %.1f MB/s, %.0f files/s; ratio %.3f (goal >= 0.8)\n", what,
                megabytes / update, kFileCount / update, megabytes / curl, kFileCount / curl, curl / update);
  };
  ratio("flushed to the device", g_seconds.update, g_seconds.curlSync);
  ratio("left in the cache", g_seconds.updateCached, g_seconds.curl);
  if (g_seconds.compare > 0 && g_seconds.md5sum > 0) {
    std::printf("comparison of present files: %.1f MB/s; md5sum: %.1f MB/s; ratio %.3f (goal >= 0.9)\n",
                megabytes / g_seconds.compare, megabytes / g_seconds.md5sum, g_seconds.md5sum / g_seconds.compare);
  }
  benchmark::Shutdown();
  return 0;
}
