#include "tools/demo/launch_rig.h"

#include <stdlib.h>

#include <algorithm>
#include <iostream>
#include <system_error>
#include <utility>

#include "tools/demo/player_process.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;
using tools::FileServer;
using tools::GateAnswer;
using tools::GateServer;

std::optional<WorkFolder> MakeWorkFolder() {
  std::string pattern = (fs::temp_directory_path() / "ashen-demo-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return WorkFolder{pattern};
}

// A backup gate entry as the configuration lists it: host, port and a field the client ignores.
std::string BackupGateEntry(const GateServer& gate) { return "127.0.0.1:" + std::to_string(gate.port()) + ":local"; }

bool IsSeparator(const std::string& line) { return line.find_first_not_of('=') == std::string::npos; }

// How often a run that awaits a condition checks it while the player is quiet.
constexpr std::chrono::milliseconds kConditionPoll{10};
// How long a player asked to quit has to end before it is no longer waited for.
constexpr std::chrono::seconds kQuitGrace{10};

void StopPlayer(PlayerProcess& player, const PlayerRun& run, PlayerStop how, const std::string& note) {
  if (run.echo) *run.echo << "ashen-demo: " << note << "\n";
  if (how == PlayerStop::Kill) {
    player.Kill();
  } else {
    player.Interrupt();
  }
}

bool AwaitedLine(const PlayerRun& run, const std::string& line) {
  return !run.stopAt.empty() && line.find(run.stopAt) != std::string::npos;
}

bool AwaitedCondition(const PlayerRun& run) { return run.stopWhen && run.stopWhen(); }

// The player's lines with the time they came, echoed as they come. Once the awaited line has come
// or the awaited condition holds, the player is stopped as the run says; at the deadline it is
// asked to quit through its quit path.
std::vector<TimedLine> FollowPlayer(PlayerProcess& player, const PlayerRun& run) {
  using Clock = PlayerProcess::Clock;
  const auto started = Clock::now();
  const auto deadline = started + std::chrono::duration_cast<Clock::duration>(run.deadline);
  std::vector<TimedLine> lines;
  bool stopping = false;
  while (!player.OutputEnded()) {
    const auto waitUntil = stopping        ? deadline + kQuitGrace
                           : run.stopWhen ? std::min(deadline, Clock::now() + kConditionPoll)
                                          : deadline;
    const auto line = player.ReadLine(waitUntil);
    if (line) {
      if (line->empty() || IsSeparator(*line)) continue;
      const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
      if (run.echo) *run.echo << "  player | " << *line << "\n" << std::flush;
      lines.push_back({at, *line});
      if (!stopping && (AwaitedLine(run, *line) || AwaitedCondition(run))) {
        StopPlayer(player, run, run.stopWith, run.stopNote);
        stopping = true;
      }
      continue;
    }
    if (stopping || player.OutputEnded()) break;
    if (AwaitedCondition(run)) {
      StopPlayer(player, run, run.stopWith, run.stopNote);
      stopping = true;
    } else if (Clock::now() >= deadline) {
      StopPlayer(player, run, PlayerStop::Interrupt, "the time-out has passed; asking the player to quit");
      stopping = true;
    }
  }
  return lines;
}

}  // namespace

std::unique_ptr<LaunchRig> LaunchRig::Create(RigSetup setup) {
  const auto work = MakeWorkFolder();
  if (!work) {
    std::cerr << "ashen-demo: no temp folder\n";
    return nullptr;
  }
  std::unique_ptr<LaunchRig> rig(new LaunchRig(std::move(setup), *work));
  if (!rig->Prepare()) return nullptr;
  return rig;
}

// The servers stop before the folder they serve from goes.
LaunchRig::~LaunchRig() {
  game_.reset();
  backupFiles_.clear();
  files_.reset();
  backupGates_.clear();
  gate_.reset();
  if (!setup_.keep) {
    std::error_code ec;
    fs::remove_all(work_.root, ec);
  }
}

bool LaunchRig::Prepare() {
  const auto older = content_.olderVersion();
  const auto newer = content_.newerVersion();
  if (!older || !newer) {
    std::cerr << "ashen-demo: no version.txt in " << setup_.content.older.string() << " or "
              << setup_.content.newerChanges.string() << "\n";
    return false;
  }
  newerVersion_ = setup_.servedVersion.value_or(*newer);
  if (!content_.ServeNewer(work_.served(), work_.newerBundles(), newerVersion_) || !StartServers() ||
      !PackInApp(setup_.inAppVersion.value_or(*older))) {
    std::cerr << "ashen-demo: cannot build the content or start the servers in " << work_.root.string() << "\n";
    return false;
  }
  return true;
}

bool LaunchRig::StartServers() {
  if (!setup_.gateUrl) {
    gate_ = std::make_unique<GateServer>();
    gate_->Script({Answer(GateUpdateType::HotUpdate, newerVersion_), Answer(GateUpdateType::NoUpdate, newerVersion_)});
    if (!gate_->Start()) return false;
  }
  for (std::size_t i = 0; i < setup_.backupGates; ++i) {
    backupGates_.push_back(std::make_unique<GateServer>());
    if (!backupGates_.back()->Start()) return false;
  }
  if (!setup_.hotupdateUrl) {
    files_ = std::make_unique<FileServer>(work_.served());
    if (!files_->Start()) return false;
  }
  for (std::size_t i = 0; i < setup_.backupFileServers; ++i) {
    backupFiles_.push_back(std::make_unique<FileServer>(work_.served()));
    if (!backupFiles_.back()->Start()) return false;
  }
  if (!setup_.gameServer) game_ = std::make_unique<DemoGameServer>();
  return true;
}

ServerAddresses LaunchRig::Addresses() const {
  ServerAddresses addresses{
      .gate = setup_.gateUrl.value_or(gate_ ? gate_->url() : ""),
      .hotupdate = setup_.hotupdateUrl.value_or(files_ ? files_->url() : ""),
      .gameServer = setup_.gameServer.value_or(game_ ? "127.0.0.1:" + std::to_string(game_->Port()) : ""),
  };
  for (const auto& backup : backupGates_) addresses.backupGates.push_back(BackupGateEntry(*backup));
  for (const auto& backup : backupFiles_) addresses.backupHotupdates.push_back(backup->url());
  return addresses;
}

bool LaunchRig::PackInApp(const std::string& version) {
  std::error_code ec;
  fs::remove_all(work_.olderBundles(), ec);
  fs::remove(work_.package(), ec);
  if (!content_.PackInApp({.servers = Addresses(), .version = version, .stage = setup_.stage.value_or("")},
                          work_.package(), work_.olderBundles())) {
    return false;
  }
  inAppVersion_ = version;
  return true;
}

GateAnswer LaunchRig::Answer(GateUpdateType type, const std::string& target) {
  return {.status = 200,
          .body = R"({"UpdateType":")" + std::to_string(static_cast<int>(type)) + R"(","target":")" + target +
                  R"(","isWhiteDevice":"false","server":"formal"})"};
}

std::vector<std::string> LaunchRig::PlayerArguments(const PlayerRun& run) const {
  std::vector<std::string> arguments{"--in-app",    work_.package().string(),
                                     "--documents", work_.documents().string(),
                                     "--platform",  DemoContent::kPlatform,
                                     "--log-file",  "--answer",
                                     "retry",       "--audio-capture",
                                     work_.audioCapture().string()};
  if (run.fast) arguments.emplace_back("--fast");
  arguments.insert(arguments.end(), run.extraFlags.begin(), run.extraFlags.end());
  return arguments;
}

LaunchRig::ServerCounts LaunchRig::Counts() {
  ServerCounts counts;
  if (gate_) counts.gateChecks = gate_->checkUpdateRequests().size();
  if (files_) counts.fileRequests = files_->requests().size();
  if (game_) {
    counts.messagesReceived = game_->messagesReceived();
    counts.messagesSent = game_->messagesSent();
  }
  return counts;
}

LaunchEvidence LaunchRig::Launch(const PlayerRun& run) {
  const ServerCounts before = Counts();
  LaunchEvidence evidence;
  if (auto player = PlayerProcess::Start(setup_.client, PlayerArguments(run))) {
    evidence.lines = FollowPlayer(*player, run);
    evidence.exitStatus = player->Wait(std::chrono::seconds(5));
  } else {
    std::cerr << "ashen-demo: cannot start " << setup_.client.string() << "\n";
  }
  CollectServerLogs(before, evidence);
  return evidence;
}

void LaunchRig::CollectServerLogs(const ServerCounts& before, LaunchEvidence& evidence) {
  if (gate_) evidence.gateChecks = gate_->checkUpdateRequests().size() - before.gateChecks;
  if (files_) {
    const auto requests = files_->requests();
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (std::size_t i = before.fileRequests; i < requests.size(); ++i) {
      if (requests[i].method != "GET" || requests[i].status != 200) continue;
      ++count;
      std::error_code ec;
      const auto size = fs::file_size(work_.served() / fs::path(requests[i].path).relative_path(), ec);
      if (!ec) bytes += static_cast<std::size_t>(size);
    }
    evidence.filesDownloaded = count;
    evidence.bytesDownloaded = bytes;
  }
  if (game_) {
    evidence.messagesReceived = game_->messagesReceived() - before.messagesReceived;
    evidence.messagesSent = game_->messagesSent() - before.messagesSent;
  }
}

}  // namespace ashen::demo
