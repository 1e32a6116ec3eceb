// Whole launches of the real player against the local servers: what the player prints, what the
// servers were asked and what the document folder holds afterwards, for the update check's
// outcomes and the faults the update flow recovers from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/run_outcome.h"
#include "resource/util.h"
#include "tools/demo/launch_rig.h"
#include "tools/servers/test_certificates.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;
using tools::FileFault;
using tools::GateAnswer;

constexpr const char* kBundleFolder = "Bundles/Android/";
constexpr const char* kGameEntered = "[flow] entered on content ";
// The flows' game: it says which content it was entered on and then idles, so that nothing after
// the entry reaches the servers while the player is being asked to quit.
constexpr const char* kFailingGame = "error('the entry module is broken')";
constexpr const char* kIdleGame = R"(
local bundles = "Bundles/" .. Client.ResMgr.GetBuildPlatformName() .. "/"
local welcome = Client.ResMgr.LoadFileBytes(bundles .. "Text/welcome.txt", true) or ""
print("[flow] entered on content " .. Client.ResMgr.GetLocalVersion():gsub("%s+$", "") .. ": "
      .. welcome:gsub("%s+$", ""))
)";
// A production stage: only there do failures rotate to the backup servers.
constexpr const char* kProductionStage = "Product";
// What a faulty server sends instead of a listed file.
const std::string kCorruptBody = "not the listed bytes";

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The files under a folder (the audio start makes its empty bank folders there).
std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  return files;
}

std::string Trimmed(const std::optional<std::string>& text) {
  if (!text) return "(none)";
  const auto last = text->find_last_not_of(" \t\r\n");
  return text->substr(0, last == std::string::npos ? 0 : last + 1);
}

// The demo content with `entry` as its entry module (none: without one), in `root`.
ContentSources ContentWithEntry(const fs::path& root, const std::optional<std::string>& entry) {
  ContentSources content = ContentSources::Demo();
  fs::copy(content.bundles, root / "bundles", fs::copy_options::recursive);
  content.bundles = root / "bundles";
  const fs::path module = content.bundles / "Assets/BundleResources/LDt/Init.bytes";
  if (entry) {
    WriteFile(module, *entry);
  } else {
    fs::remove(module);
  }
  return content;
}

// The idle game's line for an entry on `version` with the older (packed) or the newer text.
std::string EnteredOn(const std::string& version, bool newerText) {
  const ContentSources demo = ContentSources::Demo();
  const fs::path texts = newerText ? demo.newerChanges : demo.older;
  return kGameEntered + version + ": " + Trimmed(ReadFile(texts / "Text/welcome.txt"));
}
std::string EnteredOnPacked(const std::string& version) { return EnteredOn(version, false); }
std::string EnteredOnUpdate(const std::string& version) { return EnteredOn(version, true); }

// A served file: its name in the bundle folder and the digest its stored name carries.
struct ServedFile {
  std::string name;
  std::string md5;
  fs::path path;
};

// The game the player enters: the idle one, offline, or the demo's own, which plays online
// against the local game server and restarts once in place; or a content whose entry module is
// missing or raises.
enum class Game { Idle, Demo, MissingEntry, FailingEntry };

class LaunchFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ashen-flow-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
  }

  bool MakeRig(RigSetup setup = {}, Game game = Game::Idle) {
    setup.client = ASHEN_CLIENT;
    if (game != Game::Demo) {
      setup.content = ContentWithEntry(scratch_, game == Game::Idle           ? std::optional<std::string>(kIdleGame)
                                                 : game == Game::FailingEntry ? std::optional<std::string>(kFailingGame)
                                                                              : std::nullopt);
      setup.gameServer = "";
    }
    rig_ = LaunchRig::Create(std::move(setup));
    return rig_ != nullptr;
  }

  // One launch of the player on the rig's package and document folder, stopped once `stopAt`
  // has come.
  const LaunchEvidence& Launch(const std::string& stopAt, PlayerStop stopWith = PlayerStop::Interrupt,
                               std::vector<std::string> extraFlags = {}) {
    launches_.push_back(rig_->Launch(
        {.extraFlags = std::move(extraFlags), .stopAt = stopAt, .stopWith = stopWith, .deadline = kDeadline}));
    return launches_.back();
  }

  // One launch stopped once `condition` holds.
  const LaunchEvidence& LaunchUntil(std::function<bool()> condition) {
    launches_.push_back(rig_->Launch({.stopWhen = std::move(condition), .deadline = kDeadline}));
    return launches_.back();
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    if (!HasFailure()) return;
    for (std::size_t i = 0; i < launches_.size(); ++i) {
      std::cerr << "--- launch " << i + 1 << " (exit " << launches_[i].exitStatus.value_or(-1) << ")\n";
      for (const TimedLine& line : launches_[i].lines) std::cerr << line.at.count() << " ms | " << line.text << "\n";
    }
  }

  fs::path Document(const std::string& relative) const { return rig_->work().documents() / relative; }
  // The document files whose bytes are `body`, by their path in the document folder.
  std::vector<fs::path> DocumentsHolding(const std::string& body) const {
    std::vector<fs::path> holding;
    for (const auto& entry : fs::recursive_directory_iterator(rig_->work().documents())) {
      if (entry.is_regular_file() && ReadFile(entry.path()) == body) {
        holding.push_back(entry.path().lexically_relative(rig_->work().documents()));
      }
    }
    return holding;
  }
  std::string DocumentMd5(const std::string& relative) const { return Util::md5file(Document(relative)); }

  // The newer content's files that differ from the in-app ones: what a hot update brings.
  std::vector<ServedFile> ChangedFiles() const {
    std::vector<ServedFile> changed;
    const fs::path folder = rig_->work().served() / BaseVersion(rig_->newerVersion()) / kBundleFolder;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string stored = entry.path().lexically_relative(folder).generic_string();
      if (stored.starts_with("version_list.")) continue;
      const auto dot = stored.rfind('.');
      ServedFile file{stored.substr(0, dot), stored.substr(dot + 1), entry.path()};
      const fs::path inApp = rig_->work().olderBundles() / file.name;
      if (!fs::exists(inApp) || Util::md5file(inApp) != file.md5) changed.push_back(file);
    }
    return changed;
  }

  // The request path of a served file of the newer content.
  std::string ServedPath(const ServedFile& file) const {
    return "/" + file.path.lexically_relative(rig_->work().served()).generic_string();
  }
  std::string VersionListPath() const {
    return "/" + BaseVersion(rig_->newerVersion()) + "/" + kBundleFolder + "version_list." + rig_->newerVersion();
  }

  static std::string BaseVersion(const std::string& version) { return version.substr(0, version.rfind('.')); }

  static bool Saw(const LaunchEvidence& launch, const std::string& text) { return launch.FirstLine(text).has_value(); }

  static constexpr std::chrono::seconds kDeadline{30};
  fs::path scratch_;
  std::unique_ptr<LaunchRig> rig_;
  // A deque: the references Launch hands out stay valid as launches are added.
  std::deque<LaunchEvidence> launches_;
};

TEST_F(LaunchFlowTest, AFreshInstallWithNoUpdateEntersOnThePackedContent) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::NoUpdate, rig_->inAppVersion())});
  const LaunchEvidence& launch = Launch(kGameEntered);

  EXPECT_TRUE(Saw(launch, "只有内部文件"));
  EXPECT_TRUE(Saw(launch, "不需要更新"));
  EXPECT_TRUE(Saw(launch, EnteredOnPacked(rig_->inAppVersion())));
  EXPECT_EQ(launch.gateChecks, 1u);
  EXPECT_TRUE(rig_->files()->requests().empty()) << "nothing is fetched when the content is current";
  EXPECT_EQ(Trimmed(ReadFile(Document("transfered_version.txt"))), rig_->inAppVersion());
  EXPECT_EQ(Trimmed(ReadFile(Document("version.txt"))), rig_->inAppVersion());
  EXPECT_TRUE(FilesUnder(Document("Bundles")).empty()) << "nothing is written to the document bundle folder";
  EXPECT_EQ(launch.exitStatus, 0);
}

TEST_F(LaunchFlowTest, AHotUpdateInstallsOnceAndTheNextLaunchDownloadsNothing) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::HotUpdate, rig_->newerVersion())});
  const auto changed = ChangedFiles();
  ASSERT_FALSE(changed.empty());

  const LaunchEvidence& first = Launch(kGameEntered);
  EXPECT_TRUE(Saw(first, "正常热更"));
  EXPECT_TRUE(Saw(first, EnteredOnUpdate(rig_->newerVersion())));
  for (const ServedFile& file : changed) {
    EXPECT_EQ(rig_->files()->requestCount(ServedPath(file)), 1u) << file.name;
    EXPECT_EQ(DocumentMd5(kBundleFolder + file.name), file.md5) << file.name;
  }
  EXPECT_EQ(first.filesDownloaded, changed.size() + 1) << "the changed files and the version list";
  EXPECT_EQ(Trimmed(ReadFile(Document("version.txt"))), rig_->newerVersion());
  EXPECT_EQ(Trimmed(ReadFile(Document("transfered_version.txt"))), rig_->inAppVersion());
  EXPECT_TRUE(fs::exists(Document(std::string(kBundleFolder) + "version_list")));

  // The gate asks for the same update again: every listed file is found in place.
  const LaunchEvidence& second = Launch(kGameEntered);
  EXPECT_TRUE(Saw(second, "download_files is up to date"));
  EXPECT_TRUE(Saw(second, EnteredOnUpdate(rig_->newerVersion())));
  EXPECT_EQ(second.filesDownloaded, 1u) << "only the version list";
  EXPECT_EQ(rig_->files()->requestCount(VersionListPath()), 2u);
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(second.exitStatus, 0);
}

// A store update replaces the package after a hot update: the next launch finds the marker stale,
// clears the hot-update files and starts again from the new package. Dynamic resources survive
// unless the previous package predates the version that moved them.
struct ReplacedPackage {
  const char* name;
  const char* firstInApp;
  const char* served;
  const char* replacement;
  bool dynamicResourcesKept;
};

class PackageReplacedTest : public LaunchFlowTest, public ::testing::WithParamInterface<ReplacedPackage> {};

TEST_P(PackageReplacedTest, TheStaleMarkerClearsTheHotUpdateFiles) {
  const ReplacedPackage& replaced = GetParam();
  ASSERT_TRUE(MakeRig({.inAppVersion = replaced.firstInApp, .servedVersion = replaced.served}));
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::HotUpdate, rig_->newerVersion())});
  const LaunchEvidence& updated = Launch(kGameEntered);
  ASSERT_TRUE(Saw(updated, EnteredOnUpdate(rig_->newerVersion())));
  const std::string dynamicFile = std::string(kBundleFolder) + "dynamicres/map/tile.bytes";
  WriteFile(Document(dynamicFile), "fetched on demand");
  WriteFile(Document(std::string("PreHotUpdate/") + kBundleFolder + "ldt"), "a coming version's file");

  ASSERT_TRUE(rig_->PackInApp(replaced.replacement));
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::NoUpdate, replaced.replacement)});
  const LaunchEvidence& launch = Launch(kGameEntered);

  EXPECT_TRUE(Saw(launch, std::string("CheckDelOldRes inAppVersion: ") + replaced.replacement +
                              ", installedVersion: " + replaced.firstInApp));
  EXPECT_TRUE(Saw(launch, EnteredOnPacked(replaced.replacement)));
  for (const ServedFile& file : ChangedFiles()) {
    EXPECT_FALSE(fs::exists(Document(kBundleFolder + file.name))) << file.name << " of the old package's update";
  }
  EXPECT_FALSE(fs::exists(Document(std::string(kBundleFolder) + "version_list")));
  EXPECT_FALSE(fs::exists(Document("PreHotUpdate")));
  EXPECT_NE(rig_->gate()->checkUpdateRequests().back().body.find(std::string(R"("version":")") +
                                                                 replaced.replacement + "\""),
            std::string::npos)
      << "the check starts again from the new package's version";
  EXPECT_EQ(Trimmed(ReadFile(Document("transfered_version.txt"))), replaced.replacement);
  EXPECT_EQ(Trimmed(ReadFile(Document("version.txt"))), replaced.replacement);
  EXPECT_EQ(ReadFile(Document(dynamicFile)).has_value(), replaced.dynamicResourcesKept);
  EXPECT_EQ(Saw(launch, "Engine Update Clean All Res"), !replaced.dynamicResourcesKept);
  EXPECT_EQ(launch.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, PackageReplacedTest,
    ::testing::Values(ReplacedPackage{"FromBeforeTheDynamicResourceVersion", "1.0.1766400000", "1.0.1766486400",
                                      "1.0.1766572800", false},
                      ReplacedPackage{"FromAfterTheDynamicResourceVersion", "1.2.1766400000", "1.2.1766486400",
                                      "1.2.1766572800", true}),
    [](const ::testing::TestParamInfo<ReplacedPackage>& replaced) { return std::string(replaced.param.name); });

// Eleven failed checks walk the default gate and both backups in turn; the eleventh asks the
// player, whose retry reaches the next gate in the rotation.
TEST_F(LaunchFlowTest, AFailingGateRetriesTenTimesThenAsksAndRotatesThroughTheBackups) {
  ASSERT_TRUE(MakeRig({.stage = kProductionStage, .backupGates = 2}));
  const GateAnswer unavailable{.status = 503, .body = R"({"error":"busy"})"};
  rig_->gate()->Script({unavailable});
  rig_->backupGate(1).Script(
      {unavailable, unavailable, unavailable, LaunchRig::Answer(GateUpdateType::NoUpdate, rig_->inAppVersion())});
  const LaunchEvidence& launch = Launch(kGameEntered);

  EXPECT_TRUE(Saw(launch, EnteredOnPacked(rig_->inAppVersion())));
  EXPECT_EQ(launch.CountLines("requestUpdateInfo failed: "), 1u) << "one alert, after the eleventh failure";
  std::vector<std::string> tips;
  for (const TimedLine& line : launch.lines) {
    if (line.text.starts_with("Update check failed: ")) tips.push_back(line.text);
  }
  ASSERT_GE(tips.size(), 11u);
  for (std::size_t retry = 1; retry <= 10; ++retry) {
    EXPECT_TRUE(tips[retry - 1].ends_with(" " + std::to_string(retry))) << tips[retry - 1];
  }
  EXPECT_EQ(tips[10], "Update check failed: HTTP/1.1 503 Service Unavailable") << "the count is back to 0";
  EXPECT_EQ(launch.CountLines("Answered: "), 1u);
  const std::vector<std::string> rotation{rig_->gate()->url(), rig_->backupGate(0).url(), rig_->backupGate(1).url()};
  std::vector<std::string> asked;
  for (const TimedLine& line : launch.lines) {
    if (const auto at = line.text.find("GateUrl: "); at != std::string::npos) asked.push_back(line.text.substr(at + 9));
  }
  ASSERT_EQ(asked.size(), 12u) << "eleven failures, then the player's retry";
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i], rotation[i % rotation.size()] + "/auth/checkupdate") << "request " << i + 1;
  }
  EXPECT_EQ(rig_->gate()->checkUpdateRequests().size(), 4u);
  EXPECT_EQ(rig_->backupGate(0).checkUpdateRequests().size(), 4u);
  EXPECT_EQ(rig_->backupGate(1).checkUpdateRequests().size(), 4u);
  EXPECT_EQ(launch.exitStatus, 0);
}

TEST_F(LaunchFlowTest, AVersionListFailingOnTheDefaultServerComesFromTheBackup) {
  ASSERT_TRUE(MakeRig({.stage = kProductionStage, .backupFileServers = 1}));
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::HotUpdate, rig_->newerVersion())});
  rig_->files()->SetFault(VersionListPath(), FileFault{.status = 500});
  const LaunchEvidence& launch = Launch(kGameEntered);

  EXPECT_TRUE(Saw(launch, "Get remote version list failed: " + rig_->files()->url() + VersionListPath()));
  EXPECT_EQ(launch.CountLines("Answered: "), 1u) << "the player's retry";
  EXPECT_TRUE(Saw(launch, EnteredOnUpdate(rig_->newerVersion())));
  EXPECT_EQ(rig_->files()->requests().size(), 1u) << "the default server is not asked again";
  tools::FileServer& backup = rig_->backupFiles(0);
  EXPECT_EQ(backup.requestCount(VersionListPath()), 1u);
  for (const ServedFile& file : ChangedFiles()) {
    EXPECT_EQ(backup.requestCount(ServedPath(file)), 1u) << file.name;
    EXPECT_EQ(DocumentMd5(kBundleFolder + file.name), file.md5) << file.name;
  }
  EXPECT_EQ(launch.exitStatus, 0);
}

TEST_F(LaunchFlowTest, AFileServedCorruptIsDownloadedAgainAndInstalledWhole) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::HotUpdate, rig_->newerVersion())});
  const ServedFile corrupted = ChangedFiles().front();
  rig_->files()->SetFault(ServedPath(corrupted), FileFault{.body = kCorruptBody, .times = 1});
  const LaunchEvidence& launch = Launch(kGameEntered);

  EXPECT_TRUE(Saw(launch, "md5 not match"));
  EXPECT_EQ(rig_->files()->requestCount(ServedPath(corrupted)), 2u);
  EXPECT_EQ(DocumentMd5(kBundleFolder + corrupted.name), corrupted.md5);
  EXPECT_EQ(DocumentsHolding(kCorruptBody), std::vector<fs::path>{});
  EXPECT_TRUE(Saw(launch, EnteredOnUpdate(rig_->newerVersion())));
  EXPECT_EQ(launch.exitStatus, 0);
}

// The player stops right after the digest mismatch, through its quit path or killed: whatever it
// leaves, the corrupt body is not in the file's place, and the newer version is not recorded over
// a file that is not whole. The next launch completes the update.
class StoppedAfterACorruptFileTest : public LaunchFlowTest, public ::testing::WithParamInterface<PlayerStop> {};

TEST_P(StoppedAfterACorruptFileTest, TheCorruptFileIsNeverInstalled) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::HotUpdate, rig_->newerVersion())});
  const ServedFile corrupted = ChangedFiles().front();
  rig_->files()->SetFault(ServedPath(corrupted), FileFault{.body = kCorruptBody, .times = 1});
  const LaunchEvidence& stopped = Launch("md5 not match", GetParam());

  ASSERT_TRUE(Saw(stopped, "md5 not match"));
  EXPECT_NE(ReadFile(Document(kBundleFolder + corrupted.name)), kCorruptBody);
  if (Trimmed(ReadFile(Document("version.txt"))) == rig_->newerVersion()) {
    EXPECT_EQ(DocumentMd5(kBundleFolder + corrupted.name), corrupted.md5) << "the newer version is recorded";
  }

  const LaunchEvidence& next = Launch(kGameEntered);
  EXPECT_TRUE(Saw(next, EnteredOnUpdate(rig_->newerVersion())));
  EXPECT_EQ(DocumentMd5(kBundleFolder + corrupted.name), corrupted.md5);
  EXPECT_EQ(DocumentsHolding(kCorruptBody), std::vector<fs::path>{});
  EXPECT_EQ(next.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Flows, StoppedAfterACorruptFileTest,
                         ::testing::Values(PlayerStop::Interrupt, PlayerStop::Kill),
                         [](const ::testing::TestParamInfo<PlayerStop>& stop) {
                           return std::string(stop.param == PlayerStop::Kill ? "Killed" : "Quitting");
                         });

// The store update alert and nothing else: no download, no game, while the player runs on until
// it is asked to quit.
TEST_F(LaunchFlowTest, ForceUpdateShowsTheUpdateAlertAndNothingElse) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::ForceUpdate, rig_->newerVersion())});
  const LaunchEvidence& launch = Launch("Please go Store to update app!");

  EXPECT_TRUE(Saw(launch, "强制更包"));
  EXPECT_TRUE(Saw(launch, "Please go Store to update app!"));
  EXPECT_FALSE(Saw(launch, kGameEntered));
  EXPECT_FALSE(Saw(launch, "HUDLoading 被关闭了")) << "the loading screen stays up";
  EXPECT_EQ(launch.gateChecks, 1u);
  EXPECT_TRUE(rig_->files()->requests().empty());
  EXPECT_FALSE(fs::exists(Document("Bundles")));
  EXPECT_EQ(launch.exitStatus, static_cast<int>(ExitStatus::QuitByUser)) << "quit at the store alert, before the game";
}

// A content that cannot start its game says why in the log and in the exit status; a missing entry
// module is one line that says where it was looked for, without Lua's list of searched places.
TEST_F(LaunchFlowTest, AContentWithoutAWorkingEntryEndsWithTheContentErrorStatus) {
  struct Case {
    Game game;
    std::string line;
  };
  const Case cases[] = {
      {Game::MissingEntry, "Lua entry \"Init\" not found: no text asset \"LDt/Init.bytes\" in the Lua bundles"},
      {Game::FailingEntry, "the entry module is broken"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeRig({}, c.game));
    rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::NoUpdate, rig_->inAppVersion())});
    const LaunchEvidence& launch = Launch(c.line);
    EXPECT_EQ(launch.CountLines(c.line), 1u) << c.line;
    EXPECT_FALSE(Saw(launch, kGameEntered));
    EXPECT_EQ(launch.exitStatus, static_cast<int>(ExitStatus::ContentError)) << c.line;
    if (c.game == Game::MissingEntry) {
      EXPECT_FALSE(Saw(launch, "no field package.preload")) << "no list of searched places";
      EXPECT_FALSE(Saw(launch, "stack traceback"));
    }
    rig_.reset();
    fs::remove_all(scratch_ / "bundles");
  }
}

// Server bytes reach the log. Escape sequences in the gate's answer (retitle, clear, reset) are
// shown escaped on the console and in the day's log file, never obeyed by the terminal.
TEST_F(LaunchFlowTest, EscapeSequencesFromTheGateAreShownEscapedOnTheConsoleAndInTheLogFile) {
  ASSERT_TRUE(MakeRig());
  const GateAnswer hostile{.status = 200, .body = "\x1b]0;owned\x07\x1b[2J\x1b[3J\x1b" "c"};
  rig_->gate()->Script({hostile, LaunchRig::Answer(GateUpdateType::NoUpdate, rig_->inAppVersion())});
  const LaunchEvidence& launch = Launch(kGameEntered);

  const std::string shown = R"(Json Deserialize Failed \x1b]0;owned\x07\x1b[2J\x1b[3J\x1bc)";
  EXPECT_TRUE(Saw(launch, shown));
  EXPECT_TRUE(Saw(launch, EnteredOnPacked(rig_->inAppVersion()))) << "the retry had the real answer";
  for (const TimedLine& line : launch.lines) {
    EXPECT_EQ(line.text.find_first_of("\x1b\x07"), std::string::npos) << line.text;
  }
  std::string logs;
  for (const auto& entry : fs::directory_iterator(Document("logs"))) logs += ReadFile(entry.path()).value_or("");
  EXPECT_NE(logs.find(shown), std::string::npos);
  EXPECT_EQ(logs.find_first_of("\x1b\x07"), std::string::npos);
  EXPECT_EQ(launch.exitStatus, 0);
}

// A gate whose certificate a private authority signed: refused on the system's trust alone,
// reached once the player is told to trust that authority as well.
TEST_F(LaunchFlowTest, AnHttpsGateOfAPrivateAuthorityIsTrustedWithCaFile) {
  const tools::TestCertificateAuthority authority;
  const fs::path caFile = scratch_ / "ca.pem";
  ASSERT_TRUE(authority.WriteCertificate(caFile));
  const tools::ServerIdentity identity = authority.Issue(tools::CertificateKind::Good);
  tools::GateServer gate(&identity);
  ASSERT_TRUE(gate.Start());
  ASSERT_TRUE(MakeRig({.gateUrl = gate.url()}));
  gate.Script({LaunchRig::Answer(GateUpdateType::NoUpdate, rig_->inAppVersion())});

  const LaunchEvidence& untrusted = Launch("Update check failed: ");
  EXPECT_TRUE(Saw(untrusted, "Update check failed: "));
  EXPECT_FALSE(Saw(untrusted, kGameEntered));
  EXPECT_TRUE(gate.checkUpdateRequests().empty()) << "no request passes a refused handshake";

  const LaunchEvidence& trusted = Launch(kGameEntered, PlayerStop::Interrupt, {"--ca-file", caFile.string()});
  EXPECT_TRUE(Saw(trusted, "GateUrl: https://127.0.0.1:"));
  EXPECT_TRUE(Saw(trusted, EnteredOnPacked(rig_->inAppVersion())));
  EXPECT_EQ(gate.checkUpdateRequests().size(), 1u);
  EXPECT_EQ(untrusted.exitStatus, static_cast<int>(ExitStatus::UpdateFailed)) << "quit at the retry alert";
  EXPECT_EQ(trusted.exitStatus, 0);
}

// A coming version's files wait in the side folder "PreHotUpdate": complete, they are moved into
// place and the game is entered on them; partial, the game is entered at once on what is
// installed while only the missing files are fetched.
class PreHotUpdateTest : public LaunchFlowTest {
 protected:
  void PreDownload(const std::vector<ServedFile>& files) const {
    for (const ServedFile& file : files) {
      const fs::path side = Document(std::string("PreHotUpdate/") + kBundleFolder + file.name);
      fs::create_directories(side.parent_path());
      fs::copy_file(file.path, side);
    }
  }
};

TEST_F(PreHotUpdateTest, ACompleteSideFolderIsMovedIntoPlace) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::PreHotUpdate, rig_->newerVersion())});
  const auto changed = ChangedFiles();
  PreDownload(changed);
  const LaunchEvidence& launch = Launch(kGameEntered);

  EXPECT_TRUE(Saw(launch, "静默下载"));
  EXPECT_TRUE(Saw(launch, "需要转移"));
  EXPECT_TRUE(Saw(launch, "transfer pre hot update files success"));
  EXPECT_TRUE(Saw(launch, EnteredOnUpdate(rig_->newerVersion())));
  EXPECT_EQ(launch.filesDownloaded, 1u) << "only the version list";
  for (const ServedFile& file : changed) EXPECT_EQ(DocumentMd5(kBundleFolder + file.name), file.md5) << file.name;
  EXPECT_FALSE(fs::exists(Document("PreHotUpdate")));
  EXPECT_EQ(Trimmed(ReadFile(Document("version.txt"))), rig_->newerVersion());
  EXPECT_EQ(launch.exitStatus, 0);
}

// The pre-download goes on under the running game; the next launch finds the side folder
// complete and moves it into place.
TEST_F(PreHotUpdateTest, APartialSideFolderEntersAtOnceAndTheNextLaunchInstallsItOnceComplete) {
  ASSERT_TRUE(MakeRig());
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::PreHotUpdate, rig_->newerVersion())});
  auto present = ChangedFiles();
  ASSERT_GE(present.size(), 2u);
  const ServedFile missing = present.back();
  present.pop_back();
  PreDownload(present);
  const fs::path fetched = Document(std::string("PreHotUpdate/") + kBundleFolder + missing.name);
  const LaunchEvidence& partial =
      LaunchUntil([&] { return fs::exists(fetched) && Util::md5file(fetched) == missing.md5; });

  EXPECT_TRUE(Saw(partial, "静默下载"));
  EXPECT_TRUE(Saw(partial, "不需要转移， 才开始下载"));
  EXPECT_TRUE(Saw(partial, "NeedDownload Count=1"));
  EXPECT_TRUE(Saw(partial, EnteredOnPacked(rig_->inAppVersion()))) << "entered at once on the installed content";
  EXPECT_FALSE(Saw(partial, "FinishHotUpdate"));
  EXPECT_EQ(rig_->files()->requestCount(ServedPath(missing)), 1u) << "fetched under the running game";
  for (const ServedFile& file : present) {
    EXPECT_EQ(rig_->files()->requestCount(ServedPath(file)), 0u) << file.name;
    EXPECT_EQ(DocumentMd5(std::string("PreHotUpdate/") + kBundleFolder + file.name), file.md5) << file.name;
  }
  EXPECT_EQ(Trimmed(ReadFile(Document("version.txt"))), rig_->inAppVersion());
  EXPECT_EQ(partial.exitStatus, 0);

  const LaunchEvidence& next = Launch(kGameEntered);
  EXPECT_TRUE(Saw(next, "transfer pre hot update files success"));
  EXPECT_TRUE(Saw(next, EnteredOnUpdate(rig_->newerVersion())));
  EXPECT_EQ(next.filesDownloaded, 1u) << "only the version list";
  EXPECT_FALSE(fs::exists(Document("PreHotUpdate")));
  EXPECT_EQ(next.exitStatus, 0);
}

// Quitting while the login is being sent must still release the connection (its queued send holds
// a buffer that holds the connection); under the leak checker a leak fails the player's exit.
TEST_F(LaunchFlowTest, QuittingRightAfterTheLoginIsSentLeavesNothingBehind) {
  ASSERT_TRUE(MakeRig({}, Game::Demo));
  rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::NoUpdate, rig_->inAppVersion())});
  for (int quit = 1; quit <= 25; ++quit) {
    const LaunchEvidence& launch = Launch("[demo] connected to the game server");
    ASSERT_TRUE(Saw(launch, "[demo] connected to the game server"));
    ASSERT_EQ(launch.exitStatus, 0) << "quit " << quit;
  }
}

}  // namespace
}  // namespace ashen::demo
