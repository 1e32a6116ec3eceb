// The demo launch's time to game entry (the real player, --fast, from its start to the demo's Lua
// "Init" line) with telemetry on, the launch's milestones posted as dot-log records to the local
// gate, against the same launch with telemetry off ("Telemetry": "off" in the player's
// sdk_settings.json) as the baseline, in the same run: the two alternate, launch after launch, on
// one content and one document folder, so that drift in the machine's load falls on both alike.
// The goal: on within 5 % of off.
//
//   launch_telemetry_bench [--benchmark_filter=...]
// Counters: on_ms and off_ms, the medians of the launches; on_over_off, their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "tools/demo/launch_rig.h"

namespace {

namespace fs = std::filesystem;
using ashen::demo::GateUpdateType;
using ashen::demo::LaunchRig;

constexpr int kLaunchesEach = 9;
constexpr const char* kEntered = "[demo] Init runs";

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void setTelemetry(const LaunchRig& rig, bool on) {
  const fs::path settings = rig.work().documents() / "sdk_settings.json";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings, std::ios::trunc) << (on ? R"({"Telemetry": "on"})" : R"({"Telemetry": "off"})");
}

// Milliseconds from the player's start to the game's entry; none when the game was not entered.
std::optional<double> launchToEntry(LaunchRig& rig) {
  const auto evidence = rig.Launch({.fast = true, .stopAt = kEntered});
  const auto entered = evidence.FirstLine(kEntered);
  if (!entered) return std::nullopt;
  return std::chrono::duration<double, std::milli>(*entered).count();
}

void BM_LaunchToEntryTelemetryOnVsOff(benchmark::State& state) {
  const auto rig = LaunchRig::Create({.client = ASHEN_CLIENT});
  if (!rig) {
    state.SkipWithError("the demo rig could not be made");
    return;
  }
  rig->gate()->Script({LaunchRig::Answer(GateUpdateType::NoUpdate, rig->inAppVersion())});
  // The first launch installs the packed content into the document folder: not a launch to time.
  if (!launchToEntry(*rig)) {
    state.SkipWithError("the warm-up launch did not enter the game");
    return;
  }
  std::vector<double> on;
  std::vector<double> off;
  for (auto _ : state) {
    for (int i = 0; i < kLaunchesEach; ++i) {
      for (const bool telemetry : {true, false}) {
        setTelemetry(*rig, telemetry);
        const auto entry = launchToEntry(*rig);
        if (!entry) {
          state.SkipWithError("a launch did not enter the game");
          return;
        }
        (telemetry ? on : off).push_back(*entry);
      }
    }
  }
  const double onMs = median(on);
  const double offMs = median(off);
  state.counters["on_ms"] = onMs;
  state.counters["off_ms"] = offMs;
  state.counters["on_over_off"] = onMs / offMs;
}
BENCHMARK(BM_LaunchToEntryTelemetryOnVsOff)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
