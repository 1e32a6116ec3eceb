#include "hotupdate/staged_update.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/fs/tests/forwarding_update_files.h"
#include "tests/support/content_fixture.h"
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

// Every rename fails while `failing` holds, as on a device whose storage went read-only.
class FailingRenames final : public testing::ForwardingUpdateFiles {
 public:
  std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    ++renames;
    return failing ? std::error_code{EROFS, std::generic_category()} : ForwardingUpdateFiles::Rename(from, to);
  }

  bool failing = true;
  int renames = 0;
};

// The retry alert stays up until the test presses its button.
class HeldAlertView final : public HotUpdateView {
 public:
  void SetLoadingTip(std::string_view) override {}
  void SetFileCheckPercent(std::int32_t, std::int32_t) override {}
  void SetTransferPercent(std::int32_t, std::int32_t) override {}
  void Report(UserEventKey) override {}
  bool IsOpen() const override { return open; }
  engine::Routine AlertRetry(std::string text) override {
    alerts.push_back(std::move(text));
    pressed = false;
    while (!pressed) co_await engine::NextFrame();
  }

  bool open = true;
  bool pressed = false;
  std::vector<std::string> alerts;
};

class StagedInstallTest : public StagedUpdateTest {
 protected:
  void SetUp() override {
    StagedUpdateTest::SetUp();
    object_ = engine::GameObject::Create("Main");
    host_ = object_->AddComponent<Host>();
    writeDoc("Bundles/Android/a", "old a");
    update_.emplace(data(), files_, false);
    ASSERT_TRUE(update_->Stage(data() / "Bundles/Android/a", codec::AsBytes("new a"), Util::md5str("new a")));
  }

  void TearDown() override {
    object_.reset();
    StagedUpdateTest::TearDown();
  }

  struct Host final : engine::Component {};

  // Each try of the installation renames once, to put the journal in place, before it fails.
  static constexpr int kTries = StagedUpdate::kInstallRetries + 1;
  static constexpr const char* kAlert = "UpdateRes not installed: update journal not written: Read-only file system";

  engine::Engine engine_;
  std::shared_ptr<engine::GameObject> object_;
  Host* host_ = nullptr;
  FailingRenames files_;
  std::optional<StagedUpdate> update_;
  HeldAlertView view_;
};

TEST_F(StagedInstallTest, AnInstallationThatKeepsFailingEndsInTheRetryAlertAfterTheRetries) {
  std::vector<double> failedAt;
  const auto install = host_->StartCoroutine(
      update_->Install(view_, [&](const std::string&) { failedAt.push_back(engine_.time().time()); }));

  engine_.RunFor(15);
  ASSERT_EQ(failedAt.size(), static_cast<std::size_t>(kTries));
  for (std::size_t i = 1; i < failedAt.size(); ++i) EXPECT_NEAR(failedAt[i] - failedAt[i - 1], 1.0, 0.05) << i;
  EXPECT_EQ(files_.renames, kTries);
  ASSERT_EQ(view_.alerts, std::vector<std::string>{kAlert});

  // The alert waits for the player: no more tries, and nothing installed.
  engine_.RunFor(60);
  EXPECT_FALSE(install.isDone());
  EXPECT_EQ(files_.renames, kTries);
  EXPECT_EQ(readDoc("Bundles/Android/a"), "old a");

  // Pressed while the storage still fails: the tries start again and end in the alert again.
  view_.pressed = true;
  engine_.RunFor(15);
  EXPECT_EQ(files_.renames, 2 * kTries);
  EXPECT_EQ(view_.alerts.size(), 2u);

  // Pressed once the storage works again: installed.
  files_.failing = false;
  view_.pressed = true;
  engine_.RunFrames(2);
  EXPECT_TRUE(install.isDone());
  EXPECT_TRUE(update_->Installed());
  EXPECT_EQ(readDoc("Bundles/Android/a"), "new a");
}

// A background download has no screen to ask: the installation ends after its retries, and the
// staged files wait for the next launch.
TEST_F(StagedInstallTest, WithoutAScreenAFailingInstallationEndsAfterTheRetries) {
  view_.open = false;
  const auto install = host_->StartCoroutine(update_->Install(view_));
  engine_.RunFor(15);
  EXPECT_TRUE(install.isDone());
  EXPECT_FALSE(update_->Installed());
  EXPECT_EQ(files_.renames, kTries);
  EXPECT_TRUE(view_.alerts.empty());
  EXPECT_EQ(readDoc("Bundles/Android/a"), "old a");
}

}  // namespace
}  // namespace ashen
