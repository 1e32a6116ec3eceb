/*
 * Runs GameVersion against a temporary document folder and an installed package to check what a
 * launch keeps, clears and records. A launch is initVars, which reads the versions, followed by
 * checkDelOldRes, which compares the marker in transfered_version.txt with the packed version and
 * clears old hot-update files when they differ. The tests write the folder first, run those two
 * calls in that order, then look at the files, the log and the shared GameVersion::state(). File
 * faults are injected by handing checkDelOldRes a FailingUpdateFiles in place of its default file
 * operations.
 */
#include "hotupdate/game_version.h"

#include <gtest/gtest.h>

#include "app/client_state.h"
#include "hotupdate/file_version_list.h"
#include "platform/codec/gzip.h"
#include "platform/fs/tests/forwarding_update_files.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPackedVersion = "1.2.1711008000";
// Lies inside the Bundles folder that a clearing removes, so it survives only if its dynamicres
// folder is moved out first and moved back afterwards.
const std::string kDynamicFile = "Bundles/Android/dynamicres/hero/a";

// The local file system, with one operation made to fail on one path, as a locked file or a
// folder that cannot be moved would on a device.
class FailingUpdateFiles final : public testing::ForwardingUpdateFiles {
 public:
  enum class Op { RemoveFile, RemoveFolder, MoveFrom, MoveTo };
  // The path must be spelled exactly as the code under test builds it, since it is compared whole;
  // the tests take it from docPath.
  FailingUpdateFiles(Op op, fs::path path) : op_(op), path_(std::move(path)) {}

  std::error_code Remove(const fs::path& file) override {
    return fails(Op::RemoveFile, file) ? denied() : ForwardingUpdateFiles::Remove(file);
  }
  std::error_code RemoveFolder(const fs::path& folder) override {
    return fails(Op::RemoveFolder, folder) ? denied() : ForwardingUpdateFiles::RemoveFolder(folder);
  }
  std::error_code Rename(const fs::path& from, const fs::path& to) override {
    // A rename has two ends, so one folder can be made to fail either when it is moved away or
    // when something is moved onto it.
    return fails(Op::MoveFrom, from) || fails(Op::MoveTo, to) ? denied() : ForwardingUpdateFiles::Rename(from, to);
  }

 private:
  // Matches on every call, not just the first, so the fault lasts as long as this object is the
  // one in use.
  bool fails(Op op, const fs::path& path) const { return op == op_ && path == path_; }
  static std::error_code denied() { return std::make_error_code(std::errc::permission_denied); }

  Op op_;
  fs::path path_;
};

class GameVersionTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The packed version ends in a line break, which tells a copied file from a trimmed value:
    // version.txt keeps the break, while the marker is expected without it.
    UsePackage({{"version.txt", std::string(kPackedVersion) + "\n"}, {"stage", "Product"}});
  }

  // A folder that a hot update of an older package left behind.
  void installOldPackageUpdate(const std::string& marker) {
    // The marker alone decides whether the package counts as replaced; the older version.txt below
    // is there to show whether it gets rewritten.
    writeDoc("transfered_version.txt", marker);
    writeDoc("version.txt", "1.1.1690000000");
    writeDoc("Bundles/Android/version_list", "old list");
    writeDoc("Bundles/Android/dynamicres_version_list", "old dyn list");
    writeDoc("Bundles/Android/ui/main", "old bundle");
    writeDoc(kDynamicFile, "dynamic resource");
    writeDoc("PreHotUpdate/Bundles/Android/ui/main", "pre");
    writeDoc("PreReleaseUpdate/Bundles/Android/ui/main", "pre-release");
    // This list sits in the root, outside the cleared folders, and has to come through a package
    // change untouched.
    writeDoc("dynamicres_version_list", "root dyn list");
  }

  void expectInitialisedForThePackage() {
    EXPECT_EQ(readDoc("transfered_version.txt"), kPackedVersion);
    EXPECT_EQ(readDoc("version.txt"), std::string(kPackedVersion) + "\n");
    EXPECT_EQ(GameVersion::state().LocalVersion, Version(kPackedVersion));
  }

  ClientState client;  // each test starts on a fresh client's state
};

// With no marker there is no earlier package to compare with, so a bundle already in the folder
// stays, and only the marker and version.txt are written.
TEST_F(GameVersionTest, AFirstRunInitialisesTheFolderAndDeletesNothing) {
  writeDoc("Bundles/Android/ui/main", "downloaded");
  GameVersion::initVars();
  GameVersion::checkDelOldRes();

  EXPECT_EQ(readDoc("transfered_version.txt"), kPackedVersion);
  EXPECT_EQ(readDoc("version.txt"), std::string(kPackedVersion) + "\n");
  EXPECT_TRUE(docExists("Bundles/Android/ui/main"));
}

// A replaced package clears the old hot-update files; only packages older than 1.1.1657786097
// take the dynamic resources with them.
TEST_F(GameVersionTest, APackageChangeClearsTheOldHotUpdateFiles) {
  struct Case {
    std::string marker;
    bool dynamicResourcesSurvive;
  };
  // The first marker is below the limit because 1600000000 is less than 1657786097; the second is
  // above it because its middle part, 2, is greater than 1.
  for (const Case& c : {Case{"1.1.1600000000", false}, Case{"1.2.0", true}}) {
    installOldPackageUpdate(c.marker);
    // Without this, the messages of the first case would satisfy or break the log checks of the
    // second.
    log_.clear();
    client.hotUpdate.Renew();  // each case starts on a fresh launch's state
    GameVersion::initVars();
    GameVersion::checkDelOldRes();
    EXPECT_TRUE(FileVersionList::shared().IsDynChanged) << c.marker;

    EXPECT_TRUE(log_.contains("CheckDelOldRes inAppVersion: 1.2.1711008000, installedVersion: " + c.marker));
    EXPECT_EQ(log_.contains("Engine Update Clean All Res"), !c.dynamicResourcesSurvive) << c.marker;
    // The last name, dynamicres in the root, is where the dynamic resources are set aside during a
    // clearing, so nothing may be left there once it is over.
    for (const char* gone : {"Bundles/Android/version_list", "Bundles/Android/dynamicres_version_list",
                             "Bundles/Android/ui/main", "PreHotUpdate", "PreReleaseUpdate", "dynamicres"}) {
      EXPECT_FALSE(docExists(gone)) << c.marker << ": " << gone;
    }
    EXPECT_EQ(docExists(kDynamicFile), c.dynamicResourcesSurvive) << c.marker;
    if (c.dynamicResourcesSurvive) {
      EXPECT_EQ(readDoc(kDynamicFile), "dynamic resource");
    }
    EXPECT_EQ(readDoc("dynamicres_version_list"), "root dyn list");
    expectInitialisedForThePackage();
  }
}

// The marker is compared after trimming. Had it counted as a different package, the lists would be
// gone and version.txt would hold the packed version instead of 1.1.1690000000.
TEST_F(GameVersionTest, AMarkerDifferingOnlyByWhiteSpaceIsTheSamePackage) {
  installOldPackageUpdate(std::string(" ") + kPackedVersion + " \r\n");
  GameVersion::initVars();
  GameVersion::checkDelOldRes();

  EXPECT_TRUE(docExists("Bundles/Android/version_list"));
  EXPECT_TRUE(docExists("Bundles/Android/ui/main"));
  EXPECT_EQ(readDoc("version.txt"), "1.1.1690000000");
}

// A clearing that fails part-way is logged, leaves the marker alone so that the next launch
// clears again, loses no dynamic resource, and still ends with the versions read.
TEST_F(GameVersionTest, AFailedClearingIsRetriedByTheNextLaunch) {
  using Op = FailingUpdateFiles::Op;
  struct Case {
    const char* name;
    Op op;
    std::string path;
  };
  // The four faults strike different steps of one clearing. The last two name the same folder:
  // setting aside renames from it, putting back renames to it.
  const Case cases[] = {
      {"locked version list", Op::RemoveFile, "Bundles/Android/version_list"},
      {"locked bundle folder", Op::RemoveFolder, "Bundles"},
      {"dynamic resources cannot be set aside", Op::MoveFrom, "Bundles/Android/dynamicres"},
      {"dynamic resources cannot be put back", Op::MoveTo, "Bundles/Android/dynamicres"},
  };
  for (const Case& c : cases) {
    installOldPackageUpdate("1.2.0");
    log_.clear();
    FailingUpdateFiles failing(c.op, docPath(c.path));
    GameVersion::initVars();
    GameVersion::checkDelOldRes(failing);

    EXPECT_TRUE(log_.contains("CleanHotUpdateRes could not")) << c.name;
    EXPECT_TRUE(log_.contains("the next launch clears the old package's files again")) << c.name;
    // The marker is the record that a clearing is complete, so it must still hold the old package
    // here; a new one would make the next launch skip the work.
    EXPECT_EQ(readDoc("transfered_version.txt"), "1.2.0") << c.name;
    EXPECT_EQ(GameVersion::state().InAppVersion, Version(kPackedVersion)) << c.name;
    // Where the dynamic file ends up depends on the step that failed. If it could not be put back
    // it is still in the set-aside folder, so either place is accepted.
    const bool keptAside = docExists("dynamicres/hero/a");
    EXPECT_TRUE(docExists(kDynamicFile) || keptAside) << c.name;

    GameVersion::initVars();
    // Runs on the real file operations, starting from whatever the failed attempt left, including
    // dynamic resources that are still set aside.
    GameVersion::checkDelOldRes();  // the next launch
    EXPECT_FALSE(docExists("Bundles/Android/version_list")) << c.name;
    EXPECT_FALSE(docExists("Bundles/Android/ui/main")) << c.name;
    EXPECT_FALSE(docExists("dynamicres")) << c.name;
    EXPECT_EQ(readDoc(kDynamicFile), "dynamic resource") << c.name;
    expectInitialisedForThePackage();
  }
}

TEST_F(GameVersionTest, InitVarsReadsBothVersionsAndResetsTheCheckState) {
  writeDoc("version.txt", "1.2.1711009999");
  // The state is filled with values that differ from the defaults first, so that the checks below
  // prove a reset and not just an untouched start.
  GameVersion::state().RemoteVersion = Version("1.3.0");
  GameVersion::state().IsWhiteDevice = true;
  GameVersion::state().UpdateType = UpdateType::HotUpdate;

  GameVersion::initVars();
  EXPECT_EQ(GameVersion::state().LocalVersion, Version("1.2.1711009999"));
  EXPECT_EQ(GameVersion::state().InAppVersion, Version(kPackedVersion));
  EXPECT_EQ(GameVersion::state().RemoteVersion, std::nullopt);
  EXPECT_FALSE(GameVersion::state().IsWhiteDevice);
  EXPECT_EQ(GameVersion::state().UpdateType, UpdateType::NoUpdate);
  EXPECT_EQ(GameVersion::DynamicResVersion(), "1.2.1711009999");
}

TEST_F(GameVersionTest, ACompletedUpdateIsRecordedInThreeFiles) {
  writeDoc("Bundles/Android/dynamicres_version_list", "dyn list");
  // saveVersionInfo takes the version it records from RemoteVersion, so this has to be set before
  // the call.
  GameVersion::state().RemoteVersion = Version("1.2.1711009999");

  ASSERT_TRUE(GameVersion::saveVersionInfo("ui/main|0123|10\n"));
  const std::string list = readDoc("Bundles/Android/version_list");
  // The list is stored gzip-compressed, so it is unpacked before it is compared with the text
  // passed in.
  EXPECT_EQ(codec::GzipDecompress(codec::AsBytes(list)), codec::ToBytes("ui/main|0123|10\n"));
  EXPECT_EQ(readDoc("version.txt"), "1.2.1711009999");
  EXPECT_EQ(readDoc("dynamicres_version_list"), "dyn list");

  // With no remote version and no data folder the call reports failure, and neither the version
  // nor the list may appear on disk.
  GameVersion::state().RemoteVersion.reset();
  std::filesystem::remove_all(root_ / "data");
  EXPECT_FALSE(GameVersion::saveVersionInfo("ui/main|0123|10\n"));
  EXPECT_FALSE(docExists("version.txt"));
  EXPECT_FALSE(docExists("Bundles/Android/version_list"));
}

TEST_F(GameVersionTest, CleanHotUpdateStatusReturnsToThePackedVersionKeepingDownloads) {
  writeDoc("version.txt", "1.2.1711009999");
  writeDoc("Bundles/Android/version_list", "list");
  writeDoc("Bundles/Android/dynamicres_version_list", "dyn list");
  writeDoc("Bundles/Android/ui/main", "downloaded");

  GameVersion::CleanHotUpdateStatus();
  // The status is cleaned first and the versions are read again after it; no marker was written by
  // this test, so the one checked next comes from these calls.
  GameVersion::ReInitVars();
  expectInitialisedForThePackage();
  EXPECT_FALSE(docExists("Bundles/Android/version_list"));
  EXPECT_FALSE(docExists("Bundles/Android/dynamicres_version_list"));
  EXPECT_EQ(readDoc("Bundles/Android/ui/main"), "downloaded");
}

}  // namespace
}  // namespace ashen
