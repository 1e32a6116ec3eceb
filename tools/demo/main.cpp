// ashen-demo: the whole launch, end to end. Builds the two content versions in a temp folder,
// starts the local gate, file server and game server on 127.0.0.1, runs the player on the
// in-app package, echoes its output and prints what happened. Exit status 0 only when every
// expected step happened.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_outcome.h"
#include "tools/demo/demo_content.h"
#include "tools/demo/demo_options.h"
#include "tools/demo/launch_rig.h"
#include "tools/demo/launch_steps.h"

namespace {

using namespace ashen::demo;

void FillDefaults(DemoOptions& options) {
  // Installed, the player sits beside the driver.
  if (options.client.empty()) {
    const std::filesystem::path beside = ProgramFolder() / "ashen-client";
    options.client = std::filesystem::exists(beside) ? beside : std::filesystem::path(ASHEN_DEMO_CLIENT);
  }
  const ContentSources demo = ContentSources::Demo();
  if (options.contentSource.empty()) options.contentSource = demo.older;
  if (options.updateSource.empty()) options.updateSource = demo.newerChanges;
  if (options.protocolSchema.empty()) options.protocolSchema = demo.protocolSchema;
  if (options.captureFolder.empty()) options.captureFolder = options.client.parent_path() / "demo-capture";
}

// The newest picture the player wrote in this run.
std::optional<std::filesystem::path> CapturedPicture(const std::filesystem::path& folder,
                                                     std::filesystem::file_time_type runStart) {
  std::optional<std::filesystem::path> newest;
  std::filesystem::file_time_type newestTime = runStart;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".png") continue;
    const auto written = entry.last_write_time(ec);
    if (!ec && written >= newestTime) {
      newest = entry.path();
      newestTime = written;
    }
  }
  return newest;
}

// The player reports the most memory it held in its last line.
std::string PeakMemory(const LaunchEvidence& evidence) {
  constexpr std::string_view kMark = "peak memory ";
  for (const TimedLine& line : evidence.lines) {
    if (const auto at = line.text.find(kMark); at != std::string::npos) return line.text.substr(at + kMark.size());
  }
  return "not reported";
}

std::string ExitStatusText(const std::optional<int>& status) {
  if (!status) return "none (the player did not start)";
  return std::to_string(*status) + " (" + std::string(ashen::ExitStatusMeaning(*status)) + ")";
}

std::string Figure(const std::optional<std::size_t>& value) {
  return value ? std::to_string(*value) : std::string("(own server)");
}

void PrintSummary(const LaunchEvidence& evidence, const std::vector<StepResult>& results, const WorkFolder& work,
                  bool keep, const std::optional<std::filesystem::path>& picture) {
  std::cout << "\n== The launch, end to end ==\n";
  for (const StepResult& result : results) {
    const char* mark = result.outcome == StepOutcome::Happened  ? "ok  "
                       : result.outcome == StepOutcome::Missing ? "MISS"
                                                                : "own ";
    std::cout << "  [" << mark << "] " << result.name << "\n";
  }
  if (std::any_of(results.begin(), results.end(),
                  [](const StepResult& result) { return result.outcome == StepOutcome::NotJudged; })) {
    std::cout << "  (own: the player's line came; the server's count is on one's own server)\n";
  }
  const auto entry = evidence.FirstLine("[demo] Init runs");
  std::cout << "Update checks at the gate: " << Figure(evidence.gateChecks) << "\n"
            << "Files downloaded: " << Figure(evidence.filesDownloaded)
            << ", bytes: " << Figure(evidence.bytesDownloaded) << "\n"
            << "Time to game entry: " << (entry ? std::to_string(entry->count()) + " ms" : std::string("not reached"))
            << "\n"
            << "Time to game entry by phase: " << LaunchSteps::DescribeEntryPhases(evidence) << "\n"
            << "Game-server messages received: " << Figure(evidence.messagesReceived)
            << ", sent: " << Figure(evidence.messagesSent) << "\n"
            << "Restarts: " << evidence.CountLines("进入重启环节") << "\n"
            << "Player's peak memory: " << PeakMemory(evidence) << "\n"
            << "Player's exit status: " << ExitStatusText(evidence.exitStatus) << "\n"
            << "The world map before quitting (PNG): " << (picture ? picture->string() : std::string("not written"))
            << "\n";
  if (keep) {
    std::cout << "Document folder: " << work.documents().string() << "\n"
              << "Logs: " << (work.documents() / "logs").string() << "\n"
              << "In-app package: " << work.package().string() << "\n"
              << "Audio mix: " << work.audioCapture().string() << " (measure it: sox FILE -n stat)\n";
  } else {
    std::cout << "Document folder and logs removed (run with --keep to keep " << work.root.string() << ")\n";
  }
}

int Run(const DemoOptions& options) {
  const auto rig = LaunchRig::Create({
      .client = options.client,
      .content = {options.contentSource, options.updateSource, options.protocolSchema, ContentSources::Demo().bundles,
                  ContentSources::Demo().sound},
      .gateUrl = options.gateUrl,
      .hotupdateUrl = options.hotupdateUrl,
      .gameServer = options.gameServer,
      .keep = options.keep,
  });
  if (!rig) return 1;
  std::cout << "ashen-demo: content " << rig->inAppVersion() << " packed into " << rig->work().package().string()
            << ", " << rig->newerVersion() << " served from " << rig->work().served().string() << "\n";
  std::vector<std::string> playerFlags;
  if (options.captureEveryFrames > 0) {
    playerFlags = {"--capture", options.captureFolder.string(), "--capture-every",
                   std::to_string(options.captureEveryFrames)};
  }
  if (options.window) playerFlags.emplace_back("--window");
  const auto runStart = std::filesystem::file_time_type::clock::now();
  const LaunchEvidence evidence = rig->Launch({
      .fast = options.fast,
      .extraFlags = std::move(playerFlags),
      .deadline = std::chrono::duration<double>(options.timeoutSeconds),
      .echo = &std::cout,
  });
  const auto results = LaunchSteps::Judge(evidence);
  PrintSummary(evidence, results, rig->work(), options.keep, CapturedPicture(options.captureFolder, runStart));
  return LaunchSteps::DriverExitStatus(results, evidence);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = ParseDemoOptions(argc, argv);
  if (const auto* failure = std::get_if<ParseFailure>(&parsed)) {
    std::fputs(failure->message.c_str(), failure->status == 0 ? stdout : stderr);
    return failure->status;
  }
  auto& options = std::get<DemoOptions>(parsed);
  FillDefaults(options);
  return Run(options);
}
