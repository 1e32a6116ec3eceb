// The main thread's cost of one dot-log record sent with AnalyzeReport.RawSend (the record built,
// signed, handed to the web client and its routine started), with the network left out: the
// gate's port on 127.0.0.1 is closed, so each post is refused at once, and the refusals are
// drained between batches, outside the timing. Beside it,
// in the same run, building and signing the same record alone (DotLogRecord), the part no send
// can skip.
//
//   telemetry_bench [--benchmark_filter=...]
// Each line's per_record counter is the figure: seconds per record ("12.3u" is 12.3 us).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/client_state.h"
#include "bench/support/resource_roots.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/web/web_client.h"
#include "sdk/analyze_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBatch = 100;

// A port the system handed out on 127.0.0.1 and that was closed again.
std::string closedLocalUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The in-app content names the closed gate; the client's run state is fresh.
class TelemetryRig {
 public:
  TelemetryRig() : root_(fs::temp_directory_path() / "ashen-telemetry-bench") {
    // Each refused record logs a line; the console would time the terminal.
    ashen::log::EngineLog::SetConsoleEnabled(false);
    fs::remove_all(root_);
    fs::create_directories(root_ / "in-app");
    std::ofstream(root_ / "in-app" / "stage") << "Develop";
    std::ofstream(root_ / "in-app" / "config.json") << R"({"Develop": {"Gate": ")" + closedLocalUrl() + R"("}})";
    ashen::bench::UseResourceRoots(root_, "Windows", root_ / "in-app");
    ashen::GateConfig::Reset();
    ashen::GameVersion::ReInitVars();
  }
  ~TelemetryRig() { fs::remove_all(root_); }

  // Steps frames until every post has been refused.
  void Drain() {
    while (engine_.web().inFlightCount() > 0) {
      engine_.web().WaitForCompletion(std::chrono::milliseconds(100));
      engine_.Step(0);
    }
    engine_.Step(0);
  }

 private:
  fs::path root_;
  ashen::engine::Engine engine_;
  std::unique_ptr<ashen::ClientState> client_ = std::make_unique<ashen::ClientState>();
};

void perRecord(benchmark::State& state) {
  // Seconds per record, printed with its SI prefix (u for microseconds).
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBatch,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RawSend(benchmark::State& state) {
  TelemetryRig rig;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) ashen::AnalyzeReport::RawSend(1, "", "10001001");
    state.PauseTiming();
    rig.Drain();
    state.ResumeTiming();
  }
  perRecord(state);
}
BENCHMARK(BM_RawSend)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BuildRecordBaseline(benchmark::State& state) {
  TelemetryRig rig;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(ashen::AnalyzeReport::DotLogRecord(1790000000 + i, 1, "", "10001001"));
    }
  }
  perRecord(state);
}
BENCHMARK(BM_BuildRecordBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
