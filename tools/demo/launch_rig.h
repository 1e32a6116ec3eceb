// A launch of the real player against local servers, as the demo driver and the flow tests run
// it: a work folder in the temp folder, the demo content packed as the in-app package and served
// in its newer version, the local gate, file server and game server on 127.0.0.1, and the player
// started as a child whose lines are followed until a given line, the deadline or its end.
// Launches of one rig share the document folder, so a second launch finds what the first left.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/demo/demo_content.h"
#include "tools/demo/demo_game_server.h"
#include "tools/demo/launch_steps.h"
#include "tools/servers/file_server.h"
#include "tools/servers/gate_server.h"

namespace ashen::demo {

struct WorkFolder {
  std::filesystem::path root;
  std::filesystem::path package() const { return root / "ashen-demo.apk"; }
  std::filesystem::path documents() const { return root / "documents"; }
  std::filesystem::path served() const { return root / "served"; }
  // What the player's audio mixer played, as a WAV file.
  std::filesystem::path audioCapture() const { return root / "mix.wav"; }
  std::filesystem::path olderBundles() const { return root / "in-app-bundles"; }
  std::filesystem::path newerBundles() const { return root / "served-bundles"; }
};

// The update types the gate answers with.
enum class GateUpdateType { NoUpdate = 0, ForceUpdate = 1, PreHotUpdate = 2, HotUpdate = 3 };

struct RigSetup {
  std::filesystem::path client{};
  ContentSources content = ContentSources::Demo();
  // One's own servers instead of the local ones the rig starts; an empty game server address
  // leaves the game offline.
  std::optional<std::string> gateUrl{};
  std::optional<std::string> hotupdateUrl{};
  std::optional<std::string> gameServer{};  // host:port
  // The stage and the in-app version packed, and the version served, instead of the content's
  // own. Backup servers are only rotated to on a production stage.
  std::optional<std::string> stage{};
  std::optional<std::string> inAppVersion{};
  std::optional<std::string> servedVersion{};
  // Local backup gates and backup file servers (serving the same files) to start and list in
  // the package's configuration.
  std::size_t backupGates = 0;
  std::size_t backupFileServers = 0;
  // Keep the work folder when the rig is gone.
  bool keep = false;
};

// How the player is stopped once the awaited line has come.
enum class PlayerStop {
  Interrupt,  // through its quit path, as Ctrl-C asks it
  Kill,       // at once, with nothing saved, as the system reclaims a process
};

struct PlayerRun {
  bool fast = true;
  // Flags added after the rig's own ("--in-app", "--documents", "--platform", "--log-file",
  // "--answer retry", and "--fast" when fast).
  std::vector<std::string> extraFlags{};
  // Once a line containing this text has come, or once `stopWhen` holds (checked as lines come
  // and every few milliseconds between them), the player is stopped as `stopWith` says. With
  // neither the player runs to its end or the deadline.
  std::string stopAt{};
  std::function<bool()> stopWhen{};
  PlayerStop stopWith = PlayerStop::Interrupt;
  // Wall-clock time after which the player is asked to quit through its quit path.
  std::chrono::duration<double> deadline{20};
  // Where the player's lines and the rig's notes are echoed; none to keep quiet.
  std::ostream* echo = nullptr;
  // The note echoed when the line to stop at has come.
  std::string stopNote = "the awaited line has come; stopping the player";
};

class LaunchRig {
 public:
  // Builds the content and starts the servers; none, with the reason on standard error, when
  // that fails.
  static std::unique_ptr<LaunchRig> Create(RigSetup setup);
  LaunchRig(const LaunchRig&) = delete;
  LaunchRig& operator=(const LaunchRig&) = delete;
  // Stops the servers and removes the work folder unless it is kept.
  ~LaunchRig();

  // Runs the player once on the current package and the rig's document folder. The evidence's
  // server counts are those of this run.
  LaunchEvidence Launch(const PlayerRun& run);
  // Packs the older content at `version` as the in-app package, replacing the one there as a
  // store update replaces it.
  bool PackInApp(const std::string& version);

  // The gate's answer of `type` with the `target` version.
  static tools::GateAnswer Answer(GateUpdateType type, const std::string& target);

  const WorkFolder& work() const { return work_; }
  const std::string& inAppVersion() const { return inAppVersion_; }
  const std::string& newerVersion() const { return newerVersion_; }
  // The local servers; none for a server one's own replaces. The gate first answers a hot update
  // to the newer content and then that the content is current; a script given to it before a
  // launch replaces that. Backup gates answer 503 until given a script.
  tools::GateServer* gate() { return gate_.get(); }
  tools::GateServer& backupGate(std::size_t index) { return *backupGates_.at(index); }
  tools::FileServer* files() { return files_.get(); }
  tools::FileServer& backupFiles(std::size_t index) { return *backupFiles_.at(index); }
  DemoGameServer* game() { return game_.get(); }
  std::vector<std::string> PlayerArguments(const PlayerRun& run) const;

 private:
  LaunchRig(RigSetup setup, WorkFolder work) : setup_(std::move(setup)), work_(std::move(work)) {}
  bool Prepare();
  bool StartServers();
  ServerAddresses Addresses() const;
  // What the local servers had counted, so that each launch reports its own share.
  struct ServerCounts {
    std::size_t gateChecks = 0;
    std::size_t fileRequests = 0;
    std::size_t messagesReceived = 0;
    std::size_t messagesSent = 0;
  };
  ServerCounts Counts();
  void CollectServerLogs(const ServerCounts& before, LaunchEvidence& evidence);

  RigSetup setup_;
  WorkFolder work_;
  DemoContent content_{setup_.content};
  std::string inAppVersion_;
  std::string newerVersion_;
  std::unique_ptr<tools::GateServer> gate_;
  std::vector<std::unique_ptr<tools::GateServer>> backupGates_;
  std::unique_ptr<tools::FileServer> files_;
  std::vector<std::unique_ptr<tools::FileServer>> backupFiles_;
  std::unique_ptr<DemoGameServer> game_;
};

}  // namespace ashen::demo
