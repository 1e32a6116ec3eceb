#include "hotupdate/staged_update.h"

#include <gtest/gtest.h>

#include "resource/util.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

class StagedUpdateTest : public testing::ContentTest {
 protected:
  std::filesystem::path data() const { return root_ / "data"; }
};

TEST_F(StagedUpdateTest, StagedFilesAppearTogetherOnCommit) {
  writeDoc("Bundles/Android/a", "old a");
  StagedUpdate update(data());
  ASSERT_TRUE(update.Stage(data() / "Bundles/Android/a", codec::AsBytes("new a"), Util::md5str("new a")));
  ASSERT_TRUE(update.Stage(data() / "Bundles/Android/sub/b", codec::AsBytes("new b"), Util::md5str("new b")));
  EXPECT_EQ(readDoc("Bundles/Android/a"), "old a");
  EXPECT_FALSE(docExists("Bundles/Android/sub/b"));

  ASSERT_TRUE(update.Commit());
  EXPECT_EQ(readDoc("Bundles/Android/a"), "new a");
  EXPECT_EQ(readDoc("Bundles/Android/sub/b"), "new b");
  EXPECT_FALSE(docExists(std::string(StagedUpdate::kJournalName)));
}

TEST_F(StagedUpdateTest, AWrongDigestIsNotStaged) {
  StagedUpdate update(data());
  EXPECT_FALSE(update.Stage(data() / "Bundles/Android/a", codec::AsBytes("body"), Util::md5str("other")));
  EXPECT_TRUE(log_.contains("Write file failed: "));
  EXPECT_EQ(update.size(), 0u);
  EXPECT_FALSE(docExists("Bundles/Android/a.hu-staging"));
}

// A process killed between two moves: the launch completes the journal before content is read.
TEST_F(StagedUpdateTest, TheLaunchCompletesAnInterruptedCommit) {
  writeDoc("Bundles/Android/a", "new a");  // already moved
  writeDoc("Bundles/Android/b", "old b");
  writeDoc("Bundles/Android/b.hu-staging", "new b");
  writeDoc(std::string(StagedUpdate::kJournalName), "Bundles/Android/a\nBundles/Android/b\n");
  writeDoc("Bundles/Android/orphan.hu-staging", "half a download");

  EXPECT_TRUE(StagedUpdate::CompleteAtLaunch(data()));
  EXPECT_EQ(readDoc("Bundles/Android/a"), "new a");
  EXPECT_EQ(readDoc("Bundles/Android/b"), "new b");
  EXPECT_FALSE(docExists(std::string(StagedUpdate::kJournalName)));
  EXPECT_FALSE(docExists("Bundles/Android/orphan.hu-staging"));
}

TEST_F(StagedUpdateTest, AJournalNamingAPathOutsideIsIgnored) {
  writeDoc("../outside.hu-staging", "x");
  writeDoc(std::string(StagedUpdate::kJournalName), "../outside\n/etc/passwd\n");
  EXPECT_TRUE(StagedUpdate::CompleteAtLaunch(data()));
  EXPECT_FALSE(std::filesystem::exists(root_ / "outside"));
}

}  // namespace
}  // namespace ashen
