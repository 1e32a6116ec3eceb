// The startup index: a present file whose size, time and inode match its entry is not read
// again, any change among them has it hashed anew, a file changed too recently to be told apart
// by its time is hashed at every check, and a damaged index is dropped and rebuilt.
#include "hotupdate/present_file_index.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/tests/faulty_update_files.h"
#include "resource/util.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

// Each test starts from one document file, kName, with a fixed time in the past, and drives the
// index through check(), which loads it, asks for one MD5 and saves it again as a launch would.
// The digest shows whether the answer is right, and the count of hashed files shows whether the
// content was read to get it. The tests change the file, the index or the file layer between two
// such checks, so what a later check knows has to come from what an earlier one saved.
constexpr const char* kName = "Bundles/Android/ui/main";

class PresentFileIndexTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    writeDoc(kName, "the main window");
    // An old time keeps the file clear of the rule for recent changes; with the time of the write
    // just made, every check would hash it.
    setModified(kName, kAnHourAgo);
  }
  void TearDown() override {
    // A test may hand over a file layer that lives on its own stack, so the pointer is cleared
    // here even when the test body was left early.
    ResourceModule::SetDocumentFiles(nullptr);
    ContentTest::TearDown();
  }

  void setModified(const std::string& relative, timespec when) const {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, docPath(relative).c_str(), times, 0), 0);
  }
  timespec modified(const std::string& relative) const {
    struct stat status {};
    EXPECT_EQ(::stat(docPath(relative).c_str(), &status), 0);
    return status.st_mtim;
  }
  // One launch's check of `kName`: the MD5 it gives, and whether it read the file.
  std::pair<std::string, bool> check() const {
    PresentFileIndex index = PresentFileIndex::Load();
    const std::string md5 = index.Md5(kName);
    index.Save();
    // Only kName is asked for, so a count of one means that this call hashed its content.
    return {md5, index.hashedFiles() == 1};
  }

  static constexpr timespec kAnHourAgo{1'700'000'000, 123'456'789};
};

TEST_F(PresentFileIndexTest, AFileIsReadAgainOnlyWhenItsSizeTimeOrInodeChanged) {
  struct Case {
    const char* change;
    std::function<void()> apply;
    bool read;
    std::string content;
  };
  // The cases run in order on one file, each from the state the one before it left: the size case,
  // for instance, keeps the time 1'700'000'100 set just above it.
  const std::vector<Case> cases = {
      {"nothing", [] {}, false, "the main window"},
      {"the content and time", [this] {
         // Both texts are 15 bytes long, so the size gives nothing away here.
         writeDoc(kName, "the main WINDOW");
         setModified(kName, {1'700'000'100, 0});
       }, true, "the main WINDOW"},
      {"the size, time kept", [this] {
         const timespec before = modified(kName);
         writeDoc(kName, "a longer main window");
         setModified(kName, before);
       }, true, "a longer main window"},
      {"the file replaced, size and time kept", [this] {
         const timespec before = modified(kName);
         writeDoc("Bundles/Android/ui/other", "the main wind0w");
         setModified("Bundles/Android/ui/other", before);
         fs::rename(docPath("Bundles/Android/ui/other"), docPath(kName));
       }, true, "the main wind0w"},
  };
  ASSERT_TRUE(check().second) << "the first check reads every file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    const auto [md5, read] = check();
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(md5, Util::md5str(c.content));
    EXPECT_FALSE(check().second) << "the next check trusts what this one read";
  }
}

TEST_F(PresentFileIndexTest, AFileChangedJustNowIsReadAtEveryCheck) {
  writeDoc(kName, "written now");
  const timespec now = modified(kName);
  EXPECT_TRUE(check().second);
  // Changed again within the time stamp's resolution: the time alone cannot show it.
  writeDoc(kName, "WRITTEN NOW");
  // Puts back the time of the first write. With 11 bytes in both texts, size and time are again
  // what the first check saw, yet the content differs.
  setModified(kName, now);
  const auto [md5, read] = check();
  EXPECT_TRUE(read);
  EXPECT_EQ(md5, Util::md5str("WRITTEN NOW"));
}

TEST_F(PresentFileIndexTest, ADamagedIndexIsRebuiltFromTheFiles) {
  check();
  // The file does not change in this test, so a rebuilt index has to equal this text byte for
  // byte.
  const std::string good = readDoc(PresentFileIndex::kFileName);
  std::string flipped = good;
  // Flips one bit in the character after the first tab, so the index keeps its length and differs
  // in a single field.
  flipped[flipped.find('\t') + 1] ^= 1;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a byte changed", flipped},
      {"another kind of file", "ashen-startup-index 2\n" + good.substr(good.find('\n') + 1)},
      {"no end line", good.substr(0, good.rfind("end\t"))},
  };
  for (const auto& [damage, text] : cases) {
    SCOPED_TRACE(damage);
    writeDoc(PresentFileIndex::kFileName, text);
    // Cleared for each case, so that the count of one below belongs to this check alone.
    log_.clear();
    const auto [md5, read] = check();
    EXPECT_TRUE(read);
    EXPECT_EQ(md5, Util::md5str("the main window"));
    EXPECT_EQ(log_.count("is damaged: every present file is hashed and the index rebuilt"), 1u);
    EXPECT_EQ(readDoc(PresentFileIndex::kFileName), good);
  }
}

TEST_F(PresentFileIndexTest, AnIndexThatCannotBeWrittenOnlyCostsTheNextCheckItsReading) {
  testing::FaultyUpdateFiles failing(testing::FileOp::Any, 1, testing::FaultMode::FromNOn);
  ResourceModule::SetDocumentFiles(&failing);
  EXPECT_TRUE(check().second);
  EXPECT_EQ(log_.count("was not written"), 1u);
  ResourceModule::SetDocumentFiles(nullptr);
  // The failed save left no entry to trust, so the file is hashed once more; this save works, and
  // the third check can rely on it.
  EXPECT_TRUE(check().second);
  EXPECT_FALSE(check().second);
}

TEST_F(PresentFileIndexTest, AFileThatIsGoneHasNoDigestAndLeavesTheIndex) {
  check();
  fs::remove(docPath(kName));
  PresentFileIndex index = PresentFileIndex::Load();
  EXPECT_EQ(index.Md5(kName), "");
  // Nothing has been saved at this point: the entry has to leave the index in memory as soon as
  // Md5 finds the file gone.
  EXPECT_EQ(index.Text().find(kName), std::string::npos);
}

}  // namespace
}  // namespace ashen
