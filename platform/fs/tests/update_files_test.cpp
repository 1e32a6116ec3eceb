// The seam's whole-file operations under faults: whatever open, write, sync or rename fails, a
// replaced file reads as its old content or its new one, and no temporary is left behind.
#include "platform/fs/update_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs/safe_content_path.h"
#include "platform/fs/staged_files.h"
#include "platform/fs/tests/faulty_update_files.h"

namespace ashen::files {
namespace {

namespace fs = std::filesystem;
using testing::FaultMode;
using testing::FaultyUpdateFiles;
using testing::FileOp;

// The span points into `text` and copies nothing. A temporary passed straight into a call lives
// until that call returns; a view kept longer would dangle.
std::span<const std::byte> Bytes(const std::string& text) { return std::as_bytes(std::span(text)); }

class UpdateFilesTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests that run at the same time apart. A parameterised
  // test's name holds a slash before its parameter, as in ".../Open", so its root is two folders
  // deep and needs `create_directories`.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ashen-fs-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& file, const std::string& text) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool anyTemporaryLeft() const {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.path().string().ends_with(SafeContentPath::kWritingSuffix)) return true;
    }
    return false;
  }

  fs::path root_;
};

class WholeWriteFaultsTest : public UpdateFilesTest, public ::testing::WithParamInterface<FileOp> {};

// A run without a fault counts the calls, then each call is faulted in turn. A whole write syncs
// twice, the temporary and then the folder: for Sync, n = 1 leaves the old text, while n = 2 fails
// after the rename and leaves the new text with an error reported. So either text passes after a
// failure.
TEST_P(WholeWriteFaultsTest, AReplacedFileReadsOldOrNewWhateverFails) {
  const fs::path file = root_ / "Bundles" / "version_list";
  // Longer than the new text, so that an overwrite in place without truncation would leave a tail
  // and match neither.
  const std::string oldText = "the old list, longer than the new";
  const std::string newText = "the new list";
  // The first call is counted as 1, so in Once mode n = 0 is never met and nothing fails.
  FaultyUpdateFiles clean(GetParam(), 0, FaultMode::Once);
  write(file, oldText);
  ASSERT_FALSE(clean.WriteWhole(file, Bytes(newText)));
  const int reached = clean.calls(GetParam());
  // With no calls counted, the loops below would run no round and the test would pass unchecked.
  ASSERT_GT(reached, 0);

  for (const FaultMode mode : {FaultMode::Once, FaultMode::FromNOn}) {
    for (int n = 1; n <= reached; ++n) {
      SCOPED_TRACE(::testing::Message() << (mode == FaultMode::Once ? "once at " : "from ") << n);
      // An earlier round may have left the new text in place.
      write(file, oldText);
      FaultyUpdateFiles faulty(GetParam(), n, mode);
      const bool written = !faulty.WriteWhole(file, Bytes(newText));
      const std::string text = read(file);
      EXPECT_TRUE(text == oldText || text == newText) << text;
      // Success is only reported once the new content is in place.
      if (written) {
        EXPECT_EQ(text, newText);
      }
      EXPECT_FALSE(anyTemporaryLeft());
    }
  }
}

std::string OpName(const ::testing::TestParamInfo<FileOp>& op) {
  // In the order of FileOp, whose value is the index. FileOp::Any has no entry and would read past
  // the end.
  constexpr std::array<const char*, 4> kNames = {"Open", "Write", "Rename", "Sync"};
  return kNames[static_cast<std::size_t>(op.param)];
}

INSTANTIATE_TEST_SUITE_P(Operations, WholeWriteFaultsTest,
                         ::testing::Values(FileOp::Open, FileOp::Write, FileOp::Rename, FileOp::Sync), OpName);

// The rename acts on the name and not on what a link there points to, so the link itself is
// replaced.
TEST_F(UpdateFilesTest, AWholeWriteReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  const fs::path outside = root_ / "outside";
  write(outside, "not ours");
  fs::create_directories(root_ / "doc");
  fs::create_symlink(outside, root_ / "doc" / "version.txt");

  ASSERT_FALSE(UpdateFiles::Local().WriteWhole(root_ / "doc" / "version.txt", Bytes("1.3.0")));
  EXPECT_EQ(read(outside), "not ours");
  EXPECT_FALSE(fs::is_symlink(root_ / "doc" / "version.txt"));
  EXPECT_EQ(read(root_ / "doc" / "version.txt"), "1.3.0");
}

// A rename fails across file systems; the move then copies the file whole.
TEST_F(UpdateFilesTest, AMoveThatCannotRenameCopiesWholeAndRemovesTheSource) {
  // In blocks of 64 KiB, 200 KiB makes three full reads and a last one of 8 KiB, so the copy's
  // short read is covered too.
  write(root_ / "from", std::string(200 * 1024, 'm'));
  write(root_ / "to" / "file", "old");
  // The move's own rename comes first and fails; the rename that ends the copy is the second and
  // must work, hence Once.
  FaultyUpdateFiles failingRename(FileOp::Rename, 1, FaultMode::Once);

  ASSERT_FALSE(failingRename.Move(root_ / "from", root_ / "to" / "file"));
  EXPECT_EQ(read(root_ / "to" / "file"), std::string(200 * 1024, 'm'));
  EXPECT_FALSE(fs::exists(root_ / "from"));
  EXPECT_FALSE(anyTemporaryLeft());
}

TEST_F(UpdateFilesTest, CopyAndAppendCreateTheirFolders) {
  write(root_ / "source", "copied");
  UpdateFiles& local = UpdateFiles::Local();
  ASSERT_FALSE(local.CopyWhole(root_ / "source", root_ / "a" / "b" / "copy"));
  EXPECT_EQ(read(root_ / "a" / "b" / "copy"), "copied");
  // A returned error reads as true.
  EXPECT_TRUE(local.CopyWhole(root_ / "missing", root_ / "a" / "other"));
  EXPECT_FALSE(fs::exists(root_ / "a" / "other"));

  ASSERT_FALSE(local.Append(root_ / "c" / "log", Bytes("one ")));
  ASSERT_FALSE(local.Append(root_ / "c" / "log", Bytes("two")));
  EXPECT_EQ(read(root_ / "c" / "log"), "one two");
}

// A killed whole write leaves its temporary; the launch removes it even while a journal that
// could not be completed keeps its staged files for the next launch.
TEST_F(UpdateFilesTest, TheLaunchRemovesTemporariesOfWholeWritesAndKeepsAPendingUpdate) {
  write(root_ / "version.txt.hu-writing", "1.3");
  write(root_ / "Bundles" / "a.hu-staging", "new a");
  write(root_ / StagedFiles::kJournalName, "Bundles/a\n");
  // FromNOn fails every rename of this launch, so no staged file can reach its target.
  FaultyUpdateFiles failingRename(FileOp::Rename, 1, FaultMode::FromNOn);

  const StagedFiles::Recovery recovery = StagedFiles::CompleteAtLaunch(root_, failingRename);
  EXPECT_TRUE(recovery.journalFound);
  EXPECT_FALSE(recovery.completed);
  EXPECT_FALSE(fs::exists(root_ / "version.txt.hu-writing"));
  EXPECT_EQ(read(root_ / "Bundles" / "a.hu-staging"), "new a");

  const StagedFiles::Recovery next = StagedFiles::CompleteAtLaunch(root_, UpdateFiles::Local());
  EXPECT_TRUE(next.completed);
  EXPECT_EQ(next.files, 1u);
  EXPECT_EQ(read(root_ / "Bundles" / "a"), "new a");
}

TEST(SafeContentPathTest, TheSeamsOwnSuffixesAreNeverListedNames) {
  // The plain name is accepted, so the refusals below are due to the suffix alone.
  EXPECT_TRUE(SafeContentPath::IsListedNameSafe("ui/main"));
  for (const std::string_view suffix : {SafeContentPath::kStagingSuffix, SafeContentPath::kWritingSuffix}) {
    EXPECT_FALSE(SafeContentPath::IsListedNameSafe("ui/main" + std::string(suffix))) << suffix;
  }
}

}  // namespace
}  // namespace ashen::files
