// The version records of an update ("version.txt", the bundle folder's "version_list" and the
// copy of the dynamic-resource list) go into place with the update's files, by one journaled
// commit: an update killed at any file operation in a child process leaves, after the next
// launch's recovery, the old files under the old records or the new files under the new. And no
// record is ever written through a symbolic link planted in the document folder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "hotupdate/game_version.h"
#include "hotupdate/pre_release_downloader.h"
#include "hotupdate/staged_update.h"
#include "hotupdate/tests/forked_child.h"
#include "hotupdate/tests/hot_update_fixture.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInstalled = "1.2.1711000000";
constexpr const char* kTarget = "1.3.1712000000";

class UpdateRecordsTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    installPackage(kInstalled, {});
    newVersion_.emplace(build(kTarget, kNewFiles));
    publish(kTarget, kNewFiles);
    GameVersion::state().RemoteVersion = Version(kTarget);
  }

  // The files and records of the installed update.
  void installOldVersion() {
    fs::remove_all(root_ / "data");
    for (const auto& [name, text] : kOldFiles) writeDoc("Bundles/Android/" + name, text);
    writeDoc("version.txt", kInstalled);
    writeDoc("Bundles/Android/version_list", zipped("the old list"));
    writeDoc("dynamicres_version_list", "the old dynamic list");
  }

  static std::string zipped(const std::string& text) { return std::string(codec::AsText(Util::Zip(text))); }

  // One update, files and records, through `files`; true once both are in place.
  bool update(files::UpdateFiles& files) {
    HotUpdateSettings settings;
    settings.files = &files;
    settings.flushBeforeInstall = false;
    FileVersionList list("", false, false, context(settings));
    if (!run(list.Prepare())) return false;
    run(list.Download(nullptr, nullptr, 5, [&list](StagedUpdate& staged) {
      return GameVersion::StageVersionInfo(staged, list.RemoteVersionListContent);
    }));
    return list.Downloaded();
  }

  // "old" or "new" when the files and the records after the launch's recovery are all of one
  // version, else what is mixed.
  std::string stateAfterLaunch() {
    EXPECT_TRUE(StagedUpdate::CompleteAtLaunch(root_ / "data"));
    std::map<std::string, bool> isNew;
    for (const char* name : {"ui/main", "ui/extra", "sound"}) {
      const std::string installed = readDoc("Bundles/Android/" + std::string(name));
      isNew[name] = installed == kNewFiles.at(name);
      if (!isNew[name] && installed != kOldFiles.at(name)) return name + std::string(" is torn");
    }
    const std::string bundleDynList = readDoc("Bundles/Android/dynamicres_version_list");
    isNew["version.txt"] = readDoc("version.txt") == kTarget;
    isNew["version_list"] = Util::Unzip(codec::AsBytes(readDoc("Bundles/Android/version_list"))) ==
                            newVersion_->VersionListText();
    isNew["dynamicres_version_list"] = readDoc("dynamicres_version_list") == bundleDynList;
    isNew["the bundle folder's dynamic list"] = Util::Unzip(codec::AsBytes(bundleDynList)) ==
                                                newVersion_->DynamicVersionListText();
    std::string mixed;
    for (const auto& [name, fresh] : isNew) {
      if (fresh != isNew.begin()->second) mixed += name + (fresh ? " new; " : " old; ");
    }
    if (!mixed.empty()) return mixed;
    return isNew.begin()->second ? "new" : "old";
  }

  const std::map<std::string, std::string> kOldFiles = {{"ui/main", "old main"},
                                                        {"ui/extra", "old extra"},
                                                        {"sound", "old sound"},
                                                        {"dynamicres_version_list", "the old bundle list"}};
  const Files kNewFiles = {{"ui/main", "new main"}, {"ui/extra", "new extra"}, {"sound", "new sound"},
                           {"dynamicres/hero", "a new hero"}};
  std::optional<tools::ContentBuilder> newVersion_;
};

TEST_F(UpdateRecordsTest, AnUpdateKilledAtAnyFileOperationLeavesItsFilesAndRecordsOfOneVersion) {
  if (const char* why = testing::ForkedChildUnsupported()) GTEST_SKIP() << why;
  int n = 1;
  for (bool killed = true; killed; ++n) {
    SCOPED_TRACE(::testing::Message() << "killed at file operation " << n);
    installOldVersion();
    const testing::ChildEnd end = testing::RunKilledAtFileOperation(n, [this](files::UpdateFiles& files) {
      return update(files);
    });
    killed = end.killed;
    const std::string state = stateAfterLaunch();
    if (killed) {
      EXPECT_TRUE(state == "old" || state == "new") << state;
    } else {
      ASSERT_TRUE(end.succeeded);
      EXPECT_EQ(state, "new");
    }
  }
  // Each body is opened, given its space and written; each record opened and written; the
  // journal written whole; every file and record moved.
  EXPECT_GT(n, 25);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A link planted at a record, or at a folder on its way, to a file or folder outside the
// document folder: the record is refused, and nothing outside changes.
TEST_F(UpdateRecordsTest, NoRecordIsWrittenThroughAPlantedLink) {
  const std::function<bool()> save = [] { return GameVersion::saveVersionInfo("ui/main|0123|8\n"); };
  const std::function<bool()> initialise = [] { return GameVersion::setTransferVersion(); };
  const std::function<bool()> preReleaseVersion = [] { return PreReleaseDownloader::SetLocalVersion(kTarget); };
  const std::function<bool()> preReleaseList = [] { return PreReleaseDownloader::SetLocalVersionList("a|b|1\n"); };
  struct Case {
    const char* link;
    bool toFolder;
    const std::function<bool()>* write;
  };
  const std::vector<Case> cases = {
      {"version.txt", false, &save},
      {"Bundles/Android/version_list", false, &save},
      {"dynamicres_version_list", false, &save},
      {"Bundles/Android", true, &save},
      {"Bundles", true, &save},
      {"version.txt", false, &initialise},
      {"transfered_version.txt", false, &initialise},
      {"PreReleaseUpdate/version.txt", false, &preReleaseVersion},
      {"PreReleaseUpdate/version_list", false, &preReleaseList},
      {"PreReleaseUpdate", true, &preReleaseVersion},
      {"PreReleaseUpdate", true, &preReleaseList},
  };
  const fs::path outside = root_ / "outside";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    installOldVersion();
    fs::remove_all(outside);
    fs::create_directories(outside / "Android");
    std::ofstream(outside / "target", std::ios::binary) << "not ours";
    std::ofstream(outside / "Android" / "version_list", std::ios::binary) << "not ours";
    const fs::path link = root_ / "data" / c.link;
    fs::remove_all(link);
    fs::create_directories(link.parent_path());
    fs::create_symlink(c.toFolder ? outside : outside / "target", link);

    EXPECT_FALSE((*c.write)());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(outside / "target"), "not ours");
    EXPECT_EQ(ReadText(outside / "Android" / "version_list"), "not ours");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(outside)) ++entries;
    EXPECT_EQ(entries, 3u);
    // The recording is all or nothing.
    if (c.write == &save && !fs::is_symlink(root_ / "data" / "version.txt")) {
      EXPECT_EQ(readDoc("version.txt"), kInstalled);
    }
  }
}

}  // namespace
}  // namespace ashen
