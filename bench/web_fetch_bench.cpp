// Fetching many files from the local file server: WebClient with five requests in flight
// against curl's own parallel mode over the same files in the same run, and the peak memory
// of a 512 MiB body streamed to a file.
//
//   web_fetch_bench [--benchmark_filter=...]
// Prints each figure, then the ratio of WebClient's throughput to curl's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/web/download_handler_file.h"
#include "platform/web/download_handler_stream.h"
#include "platform/web/web_client.h"
#include "platform/web/web_request.h"
#include "tools/servers/file_server.h"

namespace {

using ashen::web::WebClient;
using ashen::web::WebMethod;
using ashen::web::WebRequest;

constexpr int kFileCount = 2000;
constexpr std::size_t kMinFileBytes = 4 * 1024;
constexpr std::size_t kMaxFileBytes = 1024 * 1024;
constexpr std::size_t kInFlight = 5;
constexpr std::uint64_t kLargeBodyBytes = 512ULL * 1024 * 1024;
// Bounds that a local transfer of the largest body never meets, so that they cost nothing to
// the figures yet a hung server ends the run.
constexpr ashen::web::WebLimits kBenchLimits{
    .timeout = std::chrono::minutes(5), .maxBytes = kLargeBodyBytes, .stallLimit = std::chrono::seconds(30)};

// The served folder: 2,000 files with sizes spread evenly on a log scale from 4 KiB to 1 MiB,
// as a hot update mixes many small scripts with fewer large bundles.
class ServedFiles {
 public:
  ServedFiles() : root_(std::filesystem::temp_directory_path() / "ashen-web-bench") {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> logSize(std::log(static_cast<double>(kMinFileBytes)),
                                                   std::log(static_cast<double>(kMaxFileBytes)));
    std::string bytes(kMaxFileBytes, '\0');
    for (char& byte : bytes) {
      byte = static_cast<char>(random() & 0xFF);
    }
    for (int i = 0; i < kFileCount; ++i) {
      const auto size = static_cast<std::size_t>(std::exp(logSize(random)));
      std::string name = std::to_string(i);
      name += ".bin";
      std::ofstream(root_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
      names_.push_back(name);
      totalBytes_ += size;
    }
    server_ = std::make_unique<ashen::tools::FileServer>(root_);
    server_->Start();
  }
  ~ServedFiles() {
    server_.reset();
    std::filesystem::remove_all(root_);
  }

  std::string Url(const std::string& name) const { return server_->url() + "/" + name; }
  const std::vector<std::string>& names() const { return names_; }
  std::uint64_t totalBytes() const { return totalBytes_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> names_;
  std::uint64_t totalBytes_ = 0;
  std::unique_ptr<ashen::tools::FileServer> server_;
};

ServedFiles& Files() {
  static ServedFiles files;
  return files;
}

struct Throughput {
  double discarded = 0;
  double inMemory = 0;
  double curl = 0;
};
Throughput g_throughput;

enum class Bodies { Discarded, InMemory };

// Runs frames as a headless player in fast mode does: wait for a completion, publish, refill.
bool FetchAll(WebClient& client, const ServedFiles& files, Bodies bodies) {
  std::vector<std::unique_ptr<WebRequest>> inFlight;
  std::size_t next = 0;
  bool allSucceeded = true;
  while (next < files.names().size() || !inFlight.empty()) {
    while (inFlight.size() < kInFlight && next < files.names().size()) {
      auto request = std::make_unique<WebRequest>(WebMethod::Get, files.Url(files.names()[next++]), kBenchLimits);
      if (bodies == Bodies::Discarded) {
        request->SetDownloadHandler(std::make_unique<ashen::web::DownloadHandlerStream>(
            std::span<std::byte>(), [](std::span<const std::byte>) { return true; }));
      }
      client.Send(*request);
      inFlight.push_back(std::move(request));
    }
    client.WaitForCompletion(std::chrono::milliseconds(100));
    std::erase_if(inFlight, [&](const std::unique_ptr<WebRequest>& request) {
      if (!request->isDone()) {
        return false;
      }
      allSucceeded = allSucceeded && request->result() == ashen::web::WebRequestResult::Success;
      return true;
    });
  }
  return allSucceeded;
}

// Bodies dropped as they arrive, as curl's "-o /dev/null" does: the like-for-like figure.
// With `Bodies::InMemory` each body is kept in memory until its request is released.
void BM_WebClientFiveInFlight(benchmark::State& state, Bodies bodies) {
  const ServedFiles& files = Files();
  WebClient client;
  for (auto _ : state) {
    if (!FetchAll(client, files, bodies)) {
      state.SkipWithError("a request failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.totalBytes()));
  state.counters["files"] = kFileCount;
}

// curl itself, as the reference: one process, one config file listing every file.
void BM_CurlParallelFive(benchmark::State& state) {
  const ServedFiles& files = Files();
  const auto config = files.root().parent_path() / "ashen-web-bench-curl.conf";
  {
    std::ofstream out(config);
    for (const std::string& name : files.names()) {
      out << "url = \"" << files.Url(name) << "\"\noutput = \"/dev/null\"\n";
    }
  }
  const std::string command = "curl --silent --no-progress-meter --fail --parallel --parallel-max " +
                              std::to_string(kInFlight) + " --config " + config.string() + " 2>/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  std::filesystem::remove(config);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.totalBytes()));
  state.counters["files"] = kFileCount;
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A 512 MiB body streamed to a file: the process's peak memory must stay far below it.
void BM_LargeBodyToFile(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "ashen-web-bench-large";
  std::filesystem::create_directories(folder / "out");
  {
    std::ofstream out(folder / "large.bin", std::ios::binary);
    const std::string block(1024 * 1024, 'L');
    for (std::uint64_t written = 0; written < kLargeBodyBytes; written += block.size()) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ashen::tools::FileServer server(folder);
  server.Start();
  WebClient client;
  const long peakBefore = PeakResidentKiB();
  for (auto _ : state) {
    WebRequest request(WebMethod::Get, server.url() + "/large.bin", kBenchLimits);
    request.SetDownloadHandler(std::make_unique<ashen::web::DownloadHandlerFile>(folder / "out" / "large.bin"));
    client.Send(request);
    while (!request.isDone()) {
      client.WaitForCompletion(std::chrono::milliseconds(100));
    }
    if (request.result() != ashen::web::WebRequestResult::Success ||
        std::filesystem::file_size(folder / "out" / "large.bin") != kLargeBodyBytes) {
      state.SkipWithError("large download failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeBodyBytes));
  state.counters["peak_rss_MiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakResidentKiB() - peakBefore) / 1024.0;
  std::filesystem::remove_all(folder);
}

// Runs first, before the many-files benchmarks raise the process's peak.
BENCHMARK(BM_LargeBodyToFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_WebClientFiveInFlight, discarded, Bodies::Discarded)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_WebClientFiveInFlight, in_memory, Bodies::InMemory)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlParallelFive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double seconds = run.GetAdjustedRealTime() / 1e3;
      const std::string name = run.benchmark_name();
      if (name.starts_with("BM_WebClientFiveInFlight/discarded")) g_throughput.discarded = 1.0 / seconds;
      if (name.starts_with("BM_WebClientFiveInFlight/in_memory")) g_throughput.inMemory = 1.0 / seconds;
      if (name.starts_with("BM_CurlParallelFive")) g_throughput.curl = 1.0 / seconds;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_throughput.curl > 0) {
    std::printf("WebClient / curl throughput, bodies discarded by both: %.3f (goal >= 0.8)\n",
                g_throughput.discarded / g_throughput.curl);
    std::printf("WebClient with bodies in memory / curl: %.3f\n",
                g_throughput.inMemory / g_throughput.curl);
  }
  benchmark::Shutdown();
  return 0;
}
