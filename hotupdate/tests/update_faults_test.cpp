// Fails the Nth open, write, rename or sync of a 20-file update, once and from N on, for every N
// that a clean update reaches, and kills a child process running the update at points along it.
// Whatever fails, the update either installs the whole new version or reports that it did not, and after the next launch's clean-up the bundle folder holds one
// whole version, old or new, with no staging file left but the verified ones kept for the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <random>

#include "hotupdate/downloader.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/staged_update.h"
#include "hotupdate/tests/forked_child.h"
#include "hotupdate/tests/hot_update_fixture.h"
#include "platform/fs/safe_content_path.h"
#include "platform/fs/staged_files.h"
#include "platform/fs/tests/faulty_update_files.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 20;
constexpr const char* kInstalled = "1.2.1711000000";
constexpr const char* kTarget = "1.3.1712000000";

using testing::FaultMode;
using testing::FaultyUpdateFiles;
using testing::FileOp;

// The bundle folder holds the old version's 20 files; the server publishes the new version.
class TwentyFileUpdateTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    installPackage(kInstalled, {});
    Files next;
    for (int i = 0; i < kFileCount; ++i) next[name(i)] = newContent(i);
    publish(kTarget, next);
  }

  static std::string name(int i) { return "group" + std::to_string(i % 3) + "/file" + std::to_string(i); }
  static std::string newContent(int i) {
    return "new " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 100, 'n');
  }
  std::size_t served(int i) const {
    return server->requestCount("/1.3/Bundles/Android/" + name(i) + "." + md5(newContent(i)));
  }

  void installOldVersion() {
    fs::remove_all(root_ / "data");
    for (int i = 0; i < kFileCount; ++i) writeDoc("Bundles/Android/" + name(i), "old " + std::to_string(i));
  }

  // Runs one update through `files` for at most a few seconds of frames; true when it ended,
  // which it does only once the new version is in place.
  bool update(files::UpdateFiles& files, bool flushBeforeInstall, double seconds) {
    HotUpdateSettings settings;
    settings.files = &files;
    settings.flushBeforeInstall = flushBeforeInstall;
    FileVersionList list("", false, false, context(settings));
    if (!run(list.Prepare())) return false;
    const bool ended = run(list.Download(nullptr, nullptr, 5), seconds);
    // As a restart does; nothing half-done may be installed by it.
    host->StopAllCoroutines();
    EXPECT_EQ(list.Downloaded(), ended);
    return ended;
  }

  // "old", "new", or "mixed" for the bundle folder, after the launch's clean-up.
  std::string versionAfterLaunch() {
    EXPECT_TRUE(StagedUpdate::CompleteAtLaunch(root_ / "data"));
    int olds = 0;
    int news = 0;
    for (int i = 0; i < kFileCount; ++i) {
      const std::string text = readDoc("Bundles/Android/" + name(i));
      if (text == "old " + std::to_string(i)) ++olds;
      if (text == newContent(i)) ++news;
    }
    // The only staging files left are verified bodies that the staging index keeps for the
    // next run.
    files::StagedFiles kept(root_ / "data", files::UpdateFiles::Local(), false);
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "data")) {
      const std::string path = entry.path().string();
      if (!path.ends_with(files::SafeContentPath::kStagingSuffix)) continue;
      const auto named = kept.Kept(path.substr(0, path.size() - files::SafeContentPath::kStagingSuffix.size()));
      EXPECT_TRUE(named && named->digest == Util::md5file(entry.path())) << entry.path();
    }
    EXPECT_FALSE(docExists(std::string(StagedUpdate::kJournalName)));
    return olds == kFileCount ? "old" : news == kFileCount ? "new" : "mixed";
  }
};

// Every rename of the installation fails, as on storage that went read-only: the verified files
// are tried eleven times, one second apart and each logged, then the loading screen asks the
// player, and nothing more happens until the player answers.
TEST_F(TwentyFileUpdateTest, AnInstallationThatAlwaysFailsEndsInTheRetryAlert) {
  installOldVersion();
  view.holdAlerts = true;
  FaultyUpdateFiles failing(FileOp::Rename, 1, FaultMode::FromNOn);
  HotUpdateSettings settings;
  settings.files = &failing;
  settings.flushBeforeInstall = false;
  FileVersionList list("", false, false, context(settings));
  ASSERT_TRUE(run(list.Prepare()));
  EXPECT_FALSE(run(list.Download(nullptr, nullptr, 5), 40));
  const std::vector<std::string> texts = log_.texts();
  const auto tries = std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
    return text.starts_with("UpdateRes not installed: update journal not written: ");
  });
  EXPECT_EQ(tries, StagedUpdate::kInstallRetries + 1);
  ASSERT_EQ(view.alerts.size(), 1u);
  EXPECT_TRUE(view.alerts[0].starts_with("UpdateRes not installed: update journal not written: ")) << view.alerts[0];
  EXPECT_EQ(failing.calls(FileOp::Rename), StagedUpdate::kInstallRetries + 1);
  host->StopAllCoroutines();
  EXPECT_FALSE(list.Downloaded());
  EXPECT_EQ(versionAfterLaunch(), "old");
}

class UpdateFaultsTest : public TwentyFileUpdateTest, public ::testing::WithParamInterface<FileOp> {
 protected:
  // Long enough for a pass, the one-second wait and a retry pass; a fault from N on never lets
  // the update end, and one retry pass shows it.
  bool update(files::UpdateFiles& files, FaultMode mode) {
    // The device flush is one of the syncs; the other drills leave it out, as it only costs time.
    return TwentyFileUpdateTest::update(files, GetParam() == FileOp::Sync, mode == FaultMode::Once ? 5.0 : 1.8);
  }
};

TEST_P(UpdateFaultsTest, EveryFailedFileOperationLeavesOneWholeVersion) {
  installOldVersion();
  FaultyUpdateFiles clean(GetParam(), 0, FaultMode::Once);
  ASSERT_TRUE(update(clean, FaultMode::Once));
  ASSERT_EQ(versionAfterLaunch(), "new");
  const int reached = clean.calls(GetParam());
  ASSERT_GT(reached, 0);

  for (const FaultMode mode : {FaultMode::Once, FaultMode::FromNOn}) {
    for (int n = 1; n <= reached; ++n) {
      SCOPED_TRACE(::testing::Message() << (mode == FaultMode::Once ? "once at " : "from ") << n);
      installOldVersion();
      FaultyUpdateFiles faulty(GetParam(), n, mode);
      const bool installed = update(faulty, mode);
      const std::string version = versionAfterLaunch();
      if (installed) {
        EXPECT_EQ(version, "new");
      } else {
        EXPECT_NE(version, "mixed");
      }
      // A single failure is retried: by the next pass, or by the next attempt at the moves.
      if (mode == FaultMode::Once) {
        EXPECT_TRUE(installed);
      }
    }
  }
}

std::string OpName(const ::testing::TestParamInfo<FileOp>& op) {
  constexpr std::array<const char*, 4> kNames = {"Open", "Write", "Rename", "Sync"};
  return kNames[static_cast<std::size_t>(op.param)];
}

INSTANTIATE_TEST_SUITE_P(Operations, UpdateFaultsTest,
                         ::testing::Values(FileOp::Open, FileOp::Write, FileOp::Rename, FileOp::Sync), OpName);

}  // namespace
}  // namespace ashen

namespace ashen {
namespace {

using CrashDrillTest = TwentyFileUpdateTest;

// A real update in a child process, killed with SIGKILL after some files arrived or at a move of
// the installation; the next launch finds one whole version.
TEST_F(CrashDrillTest, AnUpdateKilledAtAnyPointLeavesOneWholeVersion) {
  if (const char* why = testing::ForkedChildUnsupported()) GTEST_SKIP() << why;
  struct Point {
    int afterArrivals = 0;
    int atRename = 0;
  };
  std::vector<Point> points = {{1, 0}, {10, 0}, {20, 0}};
  for (int rename = 1; rename <= kFileCount + 1; ++rename) points.push_back({0, rename});
  // The soak (scripts/crash-soak.sh) asks for that many more points, drawn at random.
  if (const char* soak = std::getenv("ASHEN_CRASH_SOAK_POINTS")) {
    const char* seed = std::getenv("ASHEN_CRASH_SOAK_SEED");
    std::mt19937 random(seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u);
    std::uniform_int_distribution<int> pick(1, 2 * kFileCount + 1);
    for (long i = std::strtol(soak, nullptr, 10); i > 0; --i) {
      const int n = pick(random);
      points.push_back(n <= kFileCount ? Point{n, 0} : Point{0, n - kFileCount});
    }
  }
  for (const Point& point : points) {
    SCOPED_TRACE(::testing::Message() << "after " << point.afterArrivals << " files, at rename " << point.atRename);
    installOldVersion();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Killed at its Nth rename: a crash in the middle of installation.
      FaultyUpdateFiles files(FileOp::Rename, point.atRename, FaultMode::Once, testing::FaultAction::Kill);
      HotUpdateSettings settings;
      settings.files = &files;
      settings.flushBeforeInstall = false;
      FileVersionList list("", false, false, context(settings));
      run(list.Prepare());
      run(list.Download([&](Orvane::Downloader& downloader) {
        if (point.afterArrivals > 0 && downloader.FinishedCount >= point.afterArrivals) ::raise(SIGKILL);
      }, nullptr, 5));
      ::_exit(list.Downloaded() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::string version = versionAfterLaunch();
    EXPECT_NE(version, "mixed");
    // Once the journal is written (the first rename), the launch completes the update.
    if (point.atRename > 1) {
      EXPECT_EQ(version, "new");
    }
  }
}

}  // namespace
}  // namespace ashen

namespace ashen {
namespace {

// A real update in a child process, killed once ten files have arrived and verified; then the
// next launch and the update again. (The web client serves one process: each test forks once,
// before its own update starts it.)
class ResumeTest : public TwentyFileUpdateTest {
 protected:
  static constexpr int kArrivalsBeforeKill = 10;

  void expectOnlyTheUnverifiedFetchedAfterAKill(bool alterOneKept) {
    installOldVersion();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HotUpdateSettings settings;
      settings.flushBeforeInstall = false;
      FileVersionList list("", false, false, context(settings));
      run(list.Prepare());
      run(list.Download([](Orvane::Downloader& downloader) {
        if (downloader.FinishedCount >= kArrivalsBeforeKill) ::raise(SIGKILL);
      }, nullptr, 5));
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    ASSERT_TRUE(StagedUpdate::CompleteAtLaunch(root_ / "data"));
    std::vector<bool> kept(kFileCount);
    for (int i = 0; i < kFileCount; ++i) kept[i] = docExists(staging(i));
    ASSERT_GE(std::count(kept.begin(), kept.end(), true), kArrivalsBeforeKill);
    const int altered = alterOneKept ? static_cast<int>(std::find(kept.begin(), kept.end(), true) - kept.begin()) : -1;
    if (alterOneKept) writeDoc(staging(altered), std::string(newContent(altered).size(), 'x'));
    std::vector<std::size_t> before(kFileCount);
    for (int i = 0; i < kFileCount; ++i) before[i] = served(i);

    ASSERT_TRUE(update(files::UpdateFiles::Local(), false, 30));
    EXPECT_EQ(versionAfterLaunch(), "new");
    for (int i = 0; i < kFileCount; ++i) {
      EXPECT_EQ(served(i) - before[i], kept[i] && i != altered ? 0u : 1u) << name(i);
    }
  }

  static std::string staging(int i) {
    return "Bundles/Android/" + name(i) + std::string(files::SafeContentPath::kStagingSuffix);
  }
};

TEST_F(ResumeTest, ARelaunchAfterAKillFetchesOnlyTheFilesNotYetVerified) {
  if (const char* why = testing::ForkedChildUnsupported()) GTEST_SKIP() << why;
  expectOnlyTheUnverifiedFetchedAfterAKill(false);
}

// The kept file is verified again before it is used: found wrong, it is fetched, not installed.
TEST_F(ResumeTest, AKeptFileAlteredBetweenLaunchesIsFetchedAgain) {
  if (const char* why = testing::ForkedChildUnsupported()) GTEST_SKIP() << why;
  expectOnlyTheUnverifiedFetchedAfterAKill(true);
}

}  // namespace
}  // namespace ashen
