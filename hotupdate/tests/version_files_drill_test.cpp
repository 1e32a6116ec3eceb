// Recording a completed update (the version list, then "version.txt", then the copy of the
// dynamic-resource list) killed at its Nth file operation in a child process, or with that
// operation failing, for N = 1, 2, ... until a run reaches no fault. Afterwards every version file
// reads as its old content or its new one, never empty or torn, and the three are old together
// or new together: they are moved into place by one journaled commit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/client_state.h"
#include "hotupdate/game_version.h"
#include "hotupdate/staged_update.h"
#include "hotupdate/tests/forked_child.h"
#include "platform/fs/safe_content_path.h"
#include "platform/fs/tests/faulty_update_files.h"
#include "resource/resource_module.h"
#include "resource/util.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;
using testing::FaultAction;
using testing::FaultMode;
using testing::FaultyUpdateFiles;
using testing::FileOp;

constexpr const char* kOldVersion = "1.2.1711000000";
constexpr const char* kNewVersion = "1.3.1712000000";
const std::string kOldList = "ui/main|0123|10\n";
const std::string kNewList = "ui/main|4567|12\nui/added|89ab|1\n";
const std::string kOldDynList = "hero/a|0123|5\n";
const std::string kNewDynList = "hero/a|4567|6\nhero/b|89ab|7\n";

struct Drill {
  const char* name;
  FaultAction action;
  FaultMode mode;
};

class VersionFilesDrillTest : public testing::ContentTest, public ::testing::WithParamInterface<Drill> {
 protected:
  void TearDown() override {
    ResourceModule::SetDocumentFiles(nullptr);
    ContentTest::TearDown();
  }

  ClientState client_;  // each drill run starts on a fresh client's state

  // The files of the installed update; the newer dynamic list is already in the bundle folder,
  // where the update installed it.
  void recordOldVersion() {
    writeDoc("version.txt", kOldVersion);
    writeDoc("Bundles/Android/version_list", std::string(codec::AsText(Util::Zip(kOldList))));
    writeDoc("dynamicres_version_list", kOldDynList);
    writeDoc("Bundles/Android/dynamicres_version_list", kNewDynList);
  }

  // Records the newer version through `files`; true when every file was written.
  static bool recordNewVersion(files::UpdateFiles& files) {
    ResourceModule::SetDocumentFiles(&files);
    GameVersion::state().RemoteVersion = Version(kNewVersion);
    const bool recorded = GameVersion::saveVersionInfo(kNewList);
    ResourceModule::SetDocumentFiles(nullptr);
    return recorded;
  }

  // A run at fault point `n`; false once the run reached no fault.
  bool runAt(int n, bool& recorded) {
    const Drill drill = GetParam();
    if (drill.action == FaultAction::Fail) {
      FaultyUpdateFiles faulty(FileOp::Any, n, drill.mode);
      recorded = recordNewVersion(faulty);
      return faulty.calls(FileOp::Any) >= n;
    }
    const testing::ChildEnd end = testing::RunKilledAtFileOperation(n, recordNewVersion);
    recorded = end.succeeded;
    return end.killed;
  }

  // After the next launch's clean-up: each file old or new, and all three of one kind. Gives
  // whether they are new.
  bool expectOldOrNewAfterLaunch() {
    EXPECT_TRUE(StagedUpdate::CompleteAtLaunch(root_ / "data"));
    const std::string version = readDoc("version.txt");
    const std::string list = Util::Unzip(codec::AsBytes(readDoc("Bundles/Android/version_list"))).value_or("torn");
    const std::string dynList = readDoc("dynamicres_version_list");
    EXPECT_TRUE(version == kOldVersion || version == kNewVersion) << version;
    EXPECT_TRUE(list == kOldList || list == kNewList) << list;
    EXPECT_TRUE(dynList == kOldDynList || dynList == kNewDynList) << dynList;
    EXPECT_EQ(list == kNewList, version == kNewVersion) << version;
    EXPECT_EQ(dynList == kNewDynList, version == kNewVersion) << version;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "data")) {
      EXPECT_FALSE(entry.path().string().ends_with(files::SafeContentPath::kWritingSuffix)) << entry.path();
    }
    return version == kNewVersion && list == kNewList;
  }
};

TEST_P(VersionFilesDrillTest, EveryVersionFileReadsOldOrNewWhereverTheRecordingStops) {
  int n = 1;
  for (bool faulted = true; faulted; ++n) {
    SCOPED_TRACE(::testing::Message() << "fault point " << n);
    recordOldVersion();
    bool recorded = false;
    faulted = runAt(n, recorded);
    const bool versionNew = expectOldOrNewAfterLaunch();
    // Success is only reported once the version and its lists are new.
    if (recorded) {
      EXPECT_TRUE(versionNew);
    }
    if (!faulted) {
      EXPECT_TRUE(recorded);
    }
  }
  // Every write visits open, write, sync, rename and the folder's sync.
  EXPECT_GT(n, 5);
}

INSTANTIATE_TEST_SUITE_P(Faults, VersionFilesDrillTest,
                         ::testing::Values(Drill{"Killed", FaultAction::Kill, FaultMode::Once},
                                           Drill{"FailedOnce", FaultAction::Fail, FaultMode::Once},
                                           Drill{"FailedFromNOn", FaultAction::Fail, FaultMode::FromNOn}),
                         [](const ::testing::TestParamInfo<Drill>& drill) { return std::string(drill.param.name); });

}  // namespace
}  // namespace ashen
