// The kill drill against the whole player: a hot update of the demo content in the real player,
// killed with SIGKILL at points spread over it, then launched again on the same document folder.
// The next launch must install every file of the new version list whole and enter the game.
// The suite runs a few points; scripts/crash-soak.sh asks for more (ASHEN_KILL_DRILL_POINTS,
// ASHEN_KILL_DRILL_SEED).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hotupdate/staged_update.h"
#include "platform/codec/gzip.h"
#include "platform/fs/safe_content_path.h"
#include "resource/util.h"
#include "tools/demo/launch_rig.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBundleFolder = "Bundles/Android/";
// The update starts with the check's post and ends with the game's entry.
constexpr const char* kCheckPosted = "GateUrl: ";
constexpr const char* kGameEntered = "[demo] Init runs";
constexpr const char* kDownloadedScripts = "[demo] Init runs the downloaded scripts on content ";
constexpr std::size_t kSuitePoints = 3;
constexpr std::chrono::seconds kDeadline{20};

std::size_t PointCount() {
  const char* asked = std::getenv("ASHEN_KILL_DRILL_POINTS");
  return asked != nullptr ? static_cast<std::size_t>(std::strtoul(asked, nullptr, 10)) : kSuitePoints;
}

std::uint32_t Seed() {
  const char* asked = std::getenv("ASHEN_KILL_DRILL_SEED");
  return asked != nullptr ? static_cast<std::uint32_t>(std::strtoul(asked, nullptr, 10)) : 1u;
}

// A line of the player's output without the log's time stamp, cut before its first digit and
// before its first JSON value: what the same line prints in every run of one rig (its ports and
// folders stay), whatever the clock, the figures and the device id say.
std::string StableText(const std::string& line) {
  const bool stamped =
      line.size() > 15 && line[0] == '[' && line[14] == ']' && std::isdigit(static_cast<unsigned char>(line[1]));
  std::string text = stamped ? line.substr(15) : line;
  text.erase(std::min({text.size(), text.find_first_of("0123456789"), text.find("\":")}));
  return text;
}

bool Contains(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

// `count` of the `candidates`, one drawn within each of `count` equal stretches of them, so the
// points cover the update from its check to the entry whatever the seed.
std::vector<std::string> KillPoints(const std::vector<std::string>& candidates, std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> points;
  const std::size_t span = candidates.size();
  for (std::size_t i = 0; i < count && span > 0; ++i) {
    const std::size_t first = i * span / count;
    std::uniform_int_distribution<std::size_t> within(first, std::max(first, (i + 1) * span / count - 1));
    points.push_back(candidates[within(random)]);
  }
  return points;
}

struct ListedFile {
  std::string name;
  std::string md5;
};

class KillDrillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = LaunchRig::Create({.client = ASHEN_CLIENT});
    ASSERT_NE(rig_, nullptr);
    // Every launch is offered the update; once it is installed there is nothing left to fetch.
    rig_->gate()->Script({LaunchRig::Answer(GateUpdateType::HotUpdate, rig_->newerVersion())});
  }

  // The player on a fresh document folder, killed as soon as a line with `text` has come or
  // `condition` holds.
  LaunchEvidence LaunchAndKill(const std::string& text, std::function<bool()> condition = {}) {
    std::error_code ec;
    fs::remove_all(rig_->work().documents(), ec);
    return rig_->Launch(
        {.stopAt = text, .stopWhen = std::move(condition), .stopWith = PlayerStop::Kill, .deadline = kDeadline});
  }

  // The files of the newer version that differ from the in-app ones: what the update downloads.
  std::vector<ListedFile> ChangedFiles() const {
    std::vector<ListedFile> changed = NewerVersionList();
    std::erase_if(changed, [&](const ListedFile& file) {
      const fs::path inApp = rig_->work().olderBundles() / file.name;
      return fs::exists(inApp) && Util::md5file(inApp) == file.md5;
    });
    return changed;
  }

  std::string ServedPath(const ListedFile& file) const {
    const std::string newer = rig_->newerVersion();
    return "/" + newer.substr(0, newer.rfind('.')) + "/" + kBundleFolder + file.name + "." + file.md5;
  }

  bool Served(const std::string& path) const {
    const auto requests = rig_->files()->requests();
    return std::any_of(requests.begin(), requests.end(), [&](const tools::FileRequestRecord& request) {
      return request.path == path && request.status == 200;
    });
  }

  // The launch after a kill: the game is entered on the newer content, installed whole.
  void ExpectTheNextLaunchCompletesTheUpdate() {
    const LaunchEvidence next = rig_->Launch({.stopAt = kGameEntered, .deadline = kDeadline});
    EXPECT_TRUE(next.FirstLine(kDownloadedScripts + rig_->newerVersion()));
    ExpectTheNewerVersionWhole();
  }

  // The texts of one update nobody kills, from the check's post to the game's entry, that no
  // earlier line of the run contains: a run stopped at one stops there.
  std::vector<std::string> FirstTextsOfAnUpdate() {
    std::error_code ec;
    fs::remove_all(rig_->work().documents(), ec);
    const LaunchEvidence clean = rig_->Launch({.stopAt = kGameEntered, .deadline = kDeadline});
    std::vector<std::string> texts;
    bool updating = false;
    for (std::size_t i = 0; i < clean.lines.size(); ++i) {
      const std::string& line = clean.lines[i].text;
      updating = updating || Contains(line, kCheckPosted);
      const std::string text = StableText(line);
      const bool first = std::none_of(clean.lines.begin(), clean.lines.begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const TimedLine& earlier) { return Contains(earlier.text, text); });
      if (updating && first && text.find_first_not_of(' ') != std::string::npos) texts.push_back(text);
      if (Contains(line, kGameEntered)) return texts;
    }
    ADD_FAILURE() << "an update nobody kills enters the game";
    return {};
  }

  // The lines a killed run can stop at: first of their kind in two updates nobody kills, so
  // that what differs from run to run (a device id) is left out.
  std::vector<std::string> UpdateLines() {
    std::vector<std::string> lines = FirstTextsOfAnUpdate();
    const std::vector<std::string> again = FirstTextsOfAnUpdate();
    std::erase_if(lines,
                  [&](const std::string& text) { return std::find(again.begin(), again.end(), text) == again.end(); });
    return lines;
  }

  std::vector<ListedFile> NewerVersionList() const {
    const std::string newer = rig_->newerVersion();
    const fs::path list =
        rig_->work().served() / newer.substr(0, newer.rfind('.')) / kBundleFolder / ("version_list." + newer);
    std::ifstream in(list, std::ios::binary);
    const std::string gzip{std::istreambuf_iterator<char>(in), {}};
    const auto text = codec::GzipDecompress(codec::AsBytes(gzip));
    EXPECT_TRUE(text) << list;
    std::vector<ListedFile> files;
    std::istringstream lines(text ? std::string(codec::AsText(*text)) : std::string());
    for (std::string line; std::getline(lines, line);) {
      const auto first = line.find('|');
      const auto second = line.find('|', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      files.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1)});
    }
    return files;
  }

  // Each listed file as the player reads it, the document copy before the in-app one, has the
  // digest the list gives; nothing half-installed is left.
  void ExpectTheNewerVersionWhole() const {
    const auto listed = NewerVersionList();
    ASSERT_FALSE(listed.empty());
    const fs::path documents = rig_->work().documents();
    for (const ListedFile& file : listed) {
      const fs::path document = documents / kBundleFolder / file.name;
      const fs::path installed = fs::exists(document) ? document : rig_->work().olderBundles() / file.name;
      EXPECT_EQ(Util::md5file(installed), file.md5) << file.name;
    }
    for (const auto& entry : fs::recursive_directory_iterator(documents)) {
      EXPECT_FALSE(entry.path().string().ends_with(files::SafeContentPath::kStagingSuffix)) << entry.path();
    }
    EXPECT_FALSE(fs::exists(documents / StagedUpdate::kJournalName));
  }

  std::unique_ptr<LaunchRig> rig_;
};

TEST_F(KillDrillTest, APlayerKilledAnywhereInAHotUpdateInstallsItWholeOnTheNextLaunch) {
  const std::vector<std::string> lines = UpdateLines();
  ASSERT_FALSE(lines.empty());
  const std::uint32_t seed = Seed();
  for (const std::string& point : KillPoints(lines, PointCount(), seed)) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", killed at \"" << point << "\"");
    const LaunchEvidence killed = LaunchAndKill(point);
    ASSERT_TRUE(killed.FirstLine(point));
    EXPECT_EQ(killed.exitStatus, 128 + SIGKILL);
    ExpectTheNextLaunchCompletesTheUpdate();
  }
}

// Where no line marks the moment: killed once every changed file but one has arrived, that one's
// answer held back past the kill.
TEST_F(KillDrillTest, APlayerKilledWithOneFileInFlightInstallsItWholeOnTheNextLaunch) {
  const std::vector<ListedFile> changed = ChangedFiles();
  ASSERT_GE(changed.size(), 2u) << "one file in flight beside others that arrived";
  for (const ListedFile& inFlight : changed) {
    SCOPED_TRACE(::testing::Message() << "killed while " << inFlight.name << " is on its way");
    rig_->files()->SetFault(ServedPath(inFlight), {.firstByteDelay = std::chrono::minutes(1), .times = 1});
    const LaunchEvidence killed = LaunchAndKill("", [&] {
      return std::all_of(changed.begin(), changed.end(), [&](const ListedFile& file) {
        return file.name == inFlight.name || Served(ServedPath(file));
      });
    });
    EXPECT_EQ(killed.exitStatus, 128 + SIGKILL);
    // Its request may not have been made yet: the next launch is served plainly either way.
    rig_->files()->ClearFaults();
    ExpectTheNextLaunchCompletesTheUpdate();
  }
}

}  // namespace
}  // namespace ashen::demo
