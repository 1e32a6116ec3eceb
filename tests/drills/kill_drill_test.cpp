// The kill drill against the whole player: a hot update of the demo content in the real player,
// killed with SIGKILL at points spread over it, then launched again on the same document folder.
// The next launch must install every file of the new version list whole and enter the game.
// The suite runs a few points; scripts/crash-soak.sh asks for more (ASHEN_KILL_DRILL_POINTS,
// ASHEN_KILL_DRILL_SEED).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hotupdate/safe_content_path.h"
#include "hotupdate/staged_update.h"
#include "platform/codec/gzip.h"
#include "resource/util.h"
#include "tools/demo/launch_rig.h"
#include "tools/demo/player_process.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBundleFolder = "Bundles/Android/";
// The update starts with the check's post and ends with the game's entry.
constexpr const char* kCheckPosted = "GateUrl: ";
constexpr const char* kGameEntered = "[demo] Init runs";
constexpr const char* kDownloadedScripts = "[demo] Init runs the downloaded scripts on content ";
constexpr std::size_t kSuitePoints = 3;
constexpr std::chrono::seconds kDeadline{30};

std::size_t PointCount() {
  const char* asked = std::getenv("ASHEN_KILL_DRILL_POINTS");
  return asked != nullptr ? static_cast<std::size_t>(std::strtoul(asked, nullptr, 10)) : kSuitePoints;
}

std::uint32_t Seed() {
  const char* asked = std::getenv("ASHEN_KILL_DRILL_SEED");
  return asked != nullptr ? static_cast<std::uint32_t>(std::strtoul(asked, nullptr, 10)) : 1u;
}

// The lines the rig keeps of a player's output: blank lines and the log's separators go.
bool Kept(const std::string& line) { return line.find_first_not_of('=') != std::string::npos; }

// One kill point per stretch of `span` lines, drawn within its stretch, so the points cover the
// update from its check to the entry whatever the seed.
std::vector<std::size_t> KillPoints(std::size_t count, std::size_t span, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < count; ++i) {
    std::uniform_int_distribution<std::size_t> within(i * span / count, std::max(i * span / count, (i + 1) * span / count - 1));
    points.push_back(within(random));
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

  // The player on a fresh document folder, killed once `point` lines have come after the
  // check's post; the last line read before the kill.
  std::string LaunchAndKill(std::size_t point) {
    std::error_code ec;
    fs::remove_all(rig_->work().documents(), ec);
    auto player = PlayerProcess::Start(ASHEN_CLIENT, rig_->PlayerArguments({}));
    if (!player) return "(the player did not start)";
    const auto deadline = PlayerProcess::Clock::now() + kDeadline;
    std::optional<std::size_t> sinceCheck;
    std::string last;
    while (!sinceCheck || *sinceCheck < point) {
      const auto line = player->ReadLine(deadline);
      if (!line) break;
      if (!Kept(*line)) continue;
      last = *line;
      if (sinceCheck) {
        ++*sinceCheck;
      } else if (line->find(kCheckPosted) != std::string::npos) {
        sinceCheck = 0;
      }
    }
    EXPECT_EQ(player->Wait(std::chrono::seconds(0)), 128 + SIGKILL) << "killed after: " << last;
    return last;
  }

  // The lines from the check's post to the game's entry in an update nobody kills.
  std::size_t UpdateSpan() {
    const LaunchEvidence clean = rig_->Launch({.stopAt = kGameEntered, .deadline = kDeadline});
    std::optional<std::size_t> posted;
    for (std::size_t i = 0; i < clean.lines.size(); ++i) {
      if (!posted && clean.lines[i].text.find(kCheckPosted) != std::string::npos) posted = i;
      if (posted && clean.lines[i].text.find(kGameEntered) != std::string::npos) return i - *posted;
    }
    ADD_FAILURE() << "an update nobody kills enters the game";
    return 0;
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
      EXPECT_FALSE(entry.path().string().ends_with(SafeContentPath::kStagingSuffix)) << entry.path();
    }
    EXPECT_FALSE(fs::exists(documents / StagedUpdate::kJournalName));
  }

  std::unique_ptr<LaunchRig> rig_;
};

TEST_F(KillDrillTest, APlayerKilledAnywhereInAHotUpdateInstallsItWholeOnTheNextLaunch) {
  const std::size_t span = UpdateSpan();
  ASSERT_GT(span, 0u);
  const std::uint32_t seed = Seed();
  for (const std::size_t point : KillPoints(PointCount(), span + 1, seed)) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", killed " << point << " of " << span
                                      << " lines after the check was posted");
    const std::string lastLine = LaunchAndKill(point);
    const LaunchEvidence next = rig_->Launch({.stopAt = kGameEntered, .deadline = kDeadline});
    EXPECT_TRUE(next.FirstLine(kDownloadedScripts + rig_->newerVersion())) << "killed after: " << lastLine;
    ExpectTheNewerVersionWhole();
  }
}

}  // namespace
}  // namespace ashen::demo
