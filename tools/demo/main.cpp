// ashen-demo: the whole launch, end to end. Builds the two content versions in a temp folder,
// starts the local gate, file server and game server on 127.0.0.1, runs the player on the
// in-app package, echoes its output and prints what happened. Exit status 0 only when every
// expected step happened.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tools/demo/demo_content.h"
#include "tools/demo/demo_game_server.h"
#include "tools/demo/demo_options.h"
#include "tools/demo/launch_steps.h"
#include "tools/demo/player_process.h"
#include "tools/servers/file_server.h"
#include "tools/servers/gate_server.h"

namespace {

namespace fs = std::filesystem;
using namespace ashen::demo;
using ashen::tools::FileServer;
using ashen::tools::GateServer;

// The local servers the driver runs; each is absent when the player is pointed at one's own.
struct LocalServers {
  std::unique_ptr<GateServer> gate;
  std::unique_ptr<FileServer> files;
  std::unique_ptr<DemoGameServer> game;
};

struct WorkFolder {
  fs::path root;
  fs::path package() const { return root / "ashen-demo.apk"; }
  fs::path documents() const { return root / "documents"; }
  fs::path served() const { return root / "served"; }
  fs::path olderBundles() const { return root / "in-app-bundles"; }
  fs::path newerBundles() const { return root / "served-bundles"; }
};

std::optional<WorkFolder> MakeWorkFolder() {
  std::string pattern = (fs::temp_directory_path() / "ashen-demo-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return WorkFolder{pattern};
}

void FillDefaults(DemoOptions& options) {
  if (options.client.empty()) options.client = ASHEN_DEMO_CLIENT;
  const ContentSources demo = ContentSources::Demo();
  if (options.contentSource.empty()) options.contentSource = demo.older;
  if (options.updateSource.empty()) options.updateSource = demo.newerChanges;
  if (options.protocolSchema.empty()) options.protocolSchema = demo.protocolSchema;
}

// The gate's answer to an update check for the target version.
std::string GateAnswerText(int updateType, const std::string& target) {
  return R"({"UpdateType":")" + std::to_string(updateType) + R"(","target":")" + target +
         R"(","isWhiteDevice":"false","server":"formal"})";
}

constexpr int kNoUpdate = 0;
constexpr int kHotUpdate = 3;

// The first check is answered with a hot update to the newer content; every later one finds the
// content current.
bool StartServers(const DemoOptions& options, const WorkFolder& work, const std::string& newerVersion,
                  LocalServers& servers) {
  if (!options.gateUrl) {
    servers.gate = std::make_unique<GateServer>();
    servers.gate->Script({{.status = 200, .body = GateAnswerText(kHotUpdate, newerVersion)},
                          {.status = 200, .body = GateAnswerText(kNoUpdate, newerVersion)}});
    if (!servers.gate->Start()) return false;
  }
  if (!options.hotupdateUrl) {
    servers.files = std::make_unique<FileServer>(work.served());
    if (!servers.files->Start()) return false;
  }
  if (!options.gameServer) servers.game = std::make_unique<DemoGameServer>();
  return true;
}

ServerAddresses AddressesOf(const DemoOptions& options, const LocalServers& servers) {
  return {
      .gate = options.gateUrl.value_or(servers.gate ? servers.gate->url() : ""),
      .hotupdate = options.hotupdateUrl.value_or(servers.files ? servers.files->url() : ""),
      .gameServer =
          options.gameServer.value_or(servers.game ? "127.0.0.1:" + std::to_string(servers.game->Port()) : ""),
  };
}

std::vector<std::string> PlayerArguments(const DemoOptions& options, const WorkFolder& work) {
  std::vector<std::string> arguments{"--in-app",    work.package().string(),
                                     "--documents", work.documents().string(),
                                     "--platform",  "Android",
                                     "--log-file",  "--answer",
                                     "retry"};
  if (options.fast) arguments.emplace_back("--fast");
  return arguments;
}

bool IsSeparator(const std::string& line) { return line.find_first_not_of('=') == std::string::npos; }

// Echoes the player's output as it comes and keeps its lines with the time they came. Once the
// last step's line has come, or at the time-out, the player is asked to quit through its quit
// path, as Ctrl-C asks it.
std::vector<TimedLine> FollowPlayer(PlayerProcess& player, const DemoOptions& options) {
  const auto started = PlayerProcess::Clock::now();
  const auto deadline = started + std::chrono::duration_cast<PlayerProcess::Clock::duration>(
                                      std::chrono::duration<double>(options.timeoutSeconds));
  const auto quitGrace = std::chrono::seconds(10);
  std::vector<TimedLine> lines;
  bool interrupted = false;
  while (!player.OutputEnded()) {
    const auto line = player.ReadLine(interrupted ? deadline + quitGrace : deadline);
    if (!line) {
      if (interrupted) break;
      std::cout << "ashen-demo: the time-out has passed; asking the player to quit\n";
      player.Interrupt();
      interrupted = true;
      continue;
    }
    if (line->empty() || IsSeparator(*line)) continue;
    const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(PlayerProcess::Clock::now() - started);
    std::cout << "  player | " << *line << "\n" << std::flush;
    lines.push_back({at, *line});
    if (!interrupted && line->find(LaunchSteps::LastLine()) != std::string::npos) {
      std::cout << "ashen-demo: every step of this build has come; asking the player to quit\n";
      player.Interrupt();
      interrupted = true;
    }
  }
  return lines;
}

void CountDownloads(const FileServer& files, const fs::path& served, LaunchEvidence& evidence) {
  std::size_t count = 0;
  std::size_t bytes = 0;
  for (const auto& request : files.requests()) {
    if (request.method != "GET" || request.status != 200) continue;
    ++count;
    std::error_code ec;
    const auto size = fs::file_size(served / fs::path(request.path).relative_path(), ec);
    if (!ec) bytes += static_cast<std::size_t>(size);
  }
  evidence.filesDownloaded = count;
  evidence.bytesDownloaded = bytes;
}

void CollectServerLogs(LocalServers& servers, const WorkFolder& work, LaunchEvidence& evidence) {
  if (servers.gate) evidence.gateChecks = servers.gate->checkUpdateRequests().size();
  if (servers.files) CountDownloads(*servers.files, work.served(), evidence);
  if (servers.game) {
    evidence.messagesReceived = servers.game->messagesReceived();
    evidence.messagesSent = servers.game->messagesSent();
  }
}

std::string Figure(const std::optional<std::size_t>& value) {
  return value ? std::to_string(*value) : std::string("(own server)");
}

void PrintSummary(const LaunchEvidence& evidence, const std::vector<StepResult>& results, const WorkFolder& work,
                  bool keep) {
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
  std::cout << "Not in this build yet:\n";
  for (const std::string& step : LaunchSteps::NotYetBuilt()) std::cout << "  [ -- ] " << step << "\n";
  const auto entry = evidence.FirstLine("[demo] Init runs");
  std::cout << "Update checks at the gate: " << Figure(evidence.gateChecks) << "\n"
            << "Files downloaded: " << Figure(evidence.filesDownloaded)
            << ", bytes: " << Figure(evidence.bytesDownloaded) << "\n"
            << "Time to game entry: " << (entry ? std::to_string(entry->count()) + " ms" : std::string("not reached"))
            << "\n"
            << "Game-server messages received: " << Figure(evidence.messagesReceived)
            << ", sent: " << Figure(evidence.messagesSent) << "\n"
            << "Restarts: " << evidence.CountLines("进入重启环节") << "\n";
  if (keep) {
    std::cout << "Document folder: " << work.documents().string() << "\n"
              << "Logs: " << (work.documents() / "logs").string() << "\n"
              << "In-app package: " << work.package().string() << "\n";
  } else {
    std::cout << "Document folder and logs removed (run with --keep to keep " << work.root.string() << ")\n";
  }
}

int Run(const DemoOptions& options) {
  const DemoContent content(
      {options.contentSource, options.updateSource, options.protocolSchema, ContentSources::Demo().bundles});
  const auto olderVersion = content.olderVersion();
  const auto newerVersion = content.newerVersion();
  const auto work = MakeWorkFolder();
  if (!olderVersion || !newerVersion || !work) {
    std::cerr << "ashen-demo: no version.txt in " << options.contentSource.string() << " or "
              << options.updateSource.string() << ", or no temp folder\n";
    return 1;
  }
  LocalServers servers;
  if (!content.ServeNewer(work->served(), work->newerBundles()) ||
      !StartServers(options, *work, *newerVersion, servers) ||
      !content.PackInApp(AddressesOf(options, servers), work->package(), work->olderBundles())) {
    std::cerr << "ashen-demo: cannot build the content or start the servers in " << work->root.string() << "\n";
    return 1;
  }
  std::cout << "ashen-demo: content " << *olderVersion << " packed into " << work->package().string() << ", "
            << *newerVersion << " served from " << work->served().string() << "\n";
  LaunchEvidence evidence;
  if (auto player = PlayerProcess::Start(options.client, PlayerArguments(options, *work))) {
    evidence.lines = FollowPlayer(*player, options);
    evidence.exitStatus = player->Wait(std::chrono::seconds(5));
  } else {
    std::cerr << "ashen-demo: cannot start " << options.client.string() << "\n";
  }
  CollectServerLogs(servers, *work, evidence);
  const auto results = LaunchSteps::Judge(evidence);
  PrintSummary(evidence, results, *work, options.keep);
  servers = {};
  if (!options.keep) {
    std::error_code ec;
    fs::remove_all(work->root, ec);
  }
  return LaunchSteps::AllHappened(results) ? 0 : 1;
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
