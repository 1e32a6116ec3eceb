// The staging index: verified staging files named in it survive a launch's clean-up, everything
// else staged is removed, and a body is only handed back from a plain file on a safe path.
#include "platform/fs/staged_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs/safe_content_path.h"

namespace ashen::files {
namespace {

namespace fs = std::filesystem;

class StagingIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ashen-index-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const std::string& relative, const std::string& text) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }

  std::string read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(root_ / relative)); }

  // A staging file for `name` in the bundle folder, verified and named in the index as `digest`.
  void stageKept(StagedFiles& staged, const std::string& name, const std::string& digest) const {
    write("Bundles/" + name + ".hu-staging", "body of " + name);
    staged.Keep(root_ / "Bundles" / name, digest);
  }

  fs::path root_;
};

TEST_F(StagingIndexTest, TheLaunchKeepsTheIndexedStagingFilesAndRemovesTheRest) {
  {
    StagedFiles staged(root_, UpdateFiles::Local(), false);
    stageKept(staged, "kept", "d1");
    stageKept(staged, "forgotten", "d2");
    staged.Forget(root_ / "Bundles" / "forgotten");
    stageKept(staged, "restaged", "old");
    stageKept(staged, "restaged", "new");
    staged.Keep(root_ / "Bundles" / "moved", "d3");  // its staging file was installed since
  }
  write("Bundles/unverified.hu-staging", "half a body");
  // A kill in the middle of an append leaves a line without its line break.
  write("Bundles/torn.hu-staging", "body of torn");
  std::ofstream(root_ / StagedFiles::kIndexName, std::ios::binary | std::ios::app) << "Bundles/torn|d4";

  const StagedFiles::Recovery recovery = StagedFiles::CompleteAtLaunch(root_, UpdateFiles::Local());
  EXPECT_FALSE(recovery.journalFound);
  EXPECT_EQ(read("Bundles/kept.hu-staging"), "body of kept");
  EXPECT_EQ(read("Bundles/restaged.hu-staging"), "body of restaged");
  for (const char* removed : {"forgotten", "unverified", "torn"}) {
    EXPECT_FALSE(exists("Bundles/" + std::string(removed) + ".hu-staging")) << removed;
  }
  // The index is left with the lines of the files kept.
  EXPECT_EQ(read(std::string(StagedFiles::kIndexName)), "Bundles/kept|d1\nBundles/restaged|new\n");

  StagedFiles next(root_, UpdateFiles::Local(), false);
  const auto kept = next.Kept(root_ / "Bundles" / "restaged");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->digest, "new");
  EXPECT_EQ(kept->staging, root_ / "Bundles" / "restaged.hu-staging");
  EXPECT_FALSE(next.Kept(root_ / "Bundles" / "moved"));
}

TEST_F(StagingIndexTest, OnceNothingIsKeptTheIndexGoes) {
  {
    StagedFiles staged(root_, UpdateFiles::Local(), false);
    staged.Keep(root_ / "Bundles" / "installed", "d1");
  }
  ASSERT_TRUE(exists(std::string(StagedFiles::kIndexName)));
  StagedFiles::CompleteAtLaunch(root_, UpdateFiles::Local());
  EXPECT_FALSE(exists(std::string(StagedFiles::kIndexName)));
}

// A link put in place of a kept body, or on the way to it, is never handed back as the body.
TEST_F(StagingIndexTest, AKeptBodyIsOnlyTakenFromAPlainFileOnASafePath) {
  write("outside/body", "not ours");
  StagedFiles staged(root_, UpdateFiles::Local(), false);
  fs::create_directories(root_ / "Bundles");
  fs::create_symlink(root_ / "outside" / "body", root_ / "Bundles" / "linked.hu-staging");
  staged.Keep(root_ / "Bundles" / "linked", "d1");
  fs::create_symlink(root_ / "outside", root_ / "Bundles" / "folder");
  write("outside/inner.hu-staging", "not ours either");
  staged.Keep(root_ / "Bundles" / "folder" / "inner", "d2");

  EXPECT_FALSE(staged.Kept(root_ / "Bundles" / "linked"));
  EXPECT_FALSE(staged.Kept(root_ / "Bundles" / "folder" / "inner"));
  staged.Forget(root_ / "Bundles" / "folder" / "inner");
  EXPECT_EQ(read("outside/inner.hu-staging"), "not ours either");
}

TEST_F(StagingIndexTest, AStagingFileAddedTwiceIsCommittedOnce) {
  StagedFiles staged(root_, UpdateFiles::Local(), false);
  ASSERT_TRUE(staged.Write(root_ / "Bundles" / "a", std::as_bytes(std::span(std::string_view("new a")))));
  staged.Add(root_ / "Bundles" / "a");
  staged.Add(root_ / "Bundles" / "a");
  EXPECT_EQ(staged.size(), 1u);
  ASSERT_TRUE(staged.Commit());
  EXPECT_EQ(read("Bundles/a"), "new a");
}

TEST_F(StagingIndexTest, ARefusedTargetIsReportedAsAnUnsafePath) {
  write("outside/file", "not ours");
  fs::create_symlink(root_ / "outside", root_ / "Bundles");
  StagedFiles staged(root_, UpdateFiles::Local(), false);
  EXPECT_FALSE(staged.Write(root_ / "Bundles" / "file", std::as_bytes(std::span(std::string_view("x")))));
  EXPECT_EQ(staged.errorCode(), SafeContentPath::UnsafePathError());
  EXPECT_EQ(staged.error(), "unsafe path");
  EXPECT_EQ(read("outside/file"), "not ours");
}

}  // namespace
}  // namespace ashen::files
