#include "hotupdate/hu_loading.h"

#include <gtest/gtest.h>

#include "app/client_state.h"
#include "app/game_scene.h"
#include "hotupdate/game_version.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "platform/engine/engine.h"
#include "platform/store/player_prefs.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

constexpr std::int64_t kMiB = 1048576;

class HULoadingTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    UsePackage({{"version.txt", "1.2.1711008000"}});
    writeDoc("version.txt", "1.2.1712000000");
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
  }
  void TearDown() override {
    testing::ResetLoadingScreen();
    ContentTest::TearDown();
  }

  static ui::GProgressBar& bar() { return *HULoading::state().ins->m_bar; }

  ClientState client;  // each test starts on a fresh client's state
  engine::Engine engine;
};

TEST_F(HULoadingTest, OpeningShowsOneScreenWithTheVersionsAndNoBar) {
  HULoading::Open();
  HULoading::Open();
  EXPECT_EQ(testing::ShownScreens(), 1);
  ASSERT_TRUE(HULoading::state().ins);
  EXPECT_TRUE(HULoading::state().packageAdded);
  EXPECT_EQ(HULoading::state().ins->m_appVersion->text(), "AppVersion: 1.2.1711008000");
  EXPECT_EQ(HULoading::state().ins->m_docVersion->text(), "DocVersion: 1.2.1712000000");
  EXPECT_EQ(HULoading::state().ins->m_agreementTxt->text(), "User Agreement and Privacy Policy");
  EXPECT_EQ(HULoading::state().ins->m_i18nCtr->selectedIndex(), 0);
  EXPECT_FALSE(bar().visible());

  HULoading::Close();
  EXPECT_EQ(testing::ShownScreens(), 0);
  EXPECT_FALSE(HULoading::state().packageAdded);
  EXPECT_TRUE(log_.contains("HUDLoading 被关闭了"));
  HULoading::Open();
  EXPECT_EQ(testing::ShownScreens(), 1) << "the screen opens again after a close";
}

TEST_F(HULoadingTest, DownloadProgressShowsPercentOrSizes) {
  HULoading::Open();
  struct Case {
    bool white;
    float percent;
    std::int64_t finished, total;
    const char* tip;
  };
  const Case cases[] = {
      {false, 0.376f, 376, 1000, "Downloading: 37%"},
      {true, 0.3f, 3 * kMiB, 10 * kMiB, "Downloading: 3.00M/10.00M"},
      {true, 0.5f, 1000, 2000, "Downloading: 1000.00B/2000.00B"},
      {true, 0.5f, 2048, 4096, "Downloading: 2.00K/4.00K"},
      {true, 0.25f, 1024, 4096, "Downloading: 1024.00B/4096.00B"},  // 1 KiB done is not more than 1 KiB
  };
  for (const Case& c : cases) {
    GameVersion::state().IsWhiteDevice = c.white;
    HULoading::SetLoadingPercent(c.percent, c.finished, c.total);
    EXPECT_EQ(testing::TipLine(), c.tip);
  }
  HULoading::SetTransferPercent(3, 12);
  EXPECT_EQ(testing::TipLine(), "Installing resources: 3/12");
  EXPECT_DOUBLE_EQ(bar().value(), 25.0);
  HULoading::SetFileCheckPercent(1, 3);
  EXPECT_EQ(testing::TipLine(), "Checking files: 33%");
  HULoading::SetTransferPercent(0, 0);
  EXPECT_FALSE(bar().visible()) << "nothing to transfer counts as no progress";
}

TEST_F(HULoadingTest, TheBarIsHiddenAtZeroAndShownAtTheFirstPositiveValue) {
  HULoading::Open();
  HULoading::setProgress(0);
  EXPECT_FALSE(bar().visible());
  HULoading::setProgress(0.01f);
  EXPECT_TRUE(bar().visible());
  EXPECT_NEAR(bar().value(), 1.0, 1e-4);
  HULoading::setProgress(0.75f);
  EXPECT_NEAR(bar().value(), 75.0, 1e-4);
  HULoading::setProgress(0);
  EXPECT_FALSE(bar().visible());
}

TEST_F(HULoadingTest, TheTwoLinesShowTextAsWrittenAndTipsByTheirId) {
  HULoading::Open();
  HULoading::SetLoadingTipUp("Init sdk");
  HULoading::SetLoadingTip("check_version");
  EXPECT_EQ(testing::TipLine(), "Init sdk");
  EXPECT_EQ(testing::StatusLine(), "Checking for updates");
}

TEST_F(HULoadingTest, EveryOperationIsSilentWhileClosed) {
  bool called = false;
  HULoading::SetLoadingTipUp("x");
  HULoading::SetLoadingTip("check_version");
  HULoading::setProgress(0.5f);
  HULoading::SetLoadingPercent(0.5f, 1, 2);
  HULoading::SetTransferPercent(1, 2);
  HULoading::SetFileCheckPercent(1, 2);
  HULoading::AlertRetry("x", [&] { called = true; });
  HULoading::AlertRepair("x");
  HULoading::AlertUpdateApp();
  HULoading::AlertLoginFailed("7");
  HULoading::Close();
  bool ran = false;
  auto host = engine::GameObject::Create("Host");
  auto* component = host->AddComponent<engine::Component>();
  const auto handle = component->StartCoroutine(HULoading::AlertRetryEnumerator("x", [&ran]() -> engine::Routine {
    ran = true;
    co_return;
  }));
  EXPECT_TRUE(handle.isDone());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(called);
  EXPECT_TRUE(ui::UIRoot::Instance().children().empty());
}

TEST_F(HULoadingTest, RetryRemovesTheAlertThenCallsBack) {
  HULoading::Open();
  int calls = 0;
  HULoading::AlertRetry("the gate is down", [&] { ++calls; });
  UI_Alert* alert = testing::ShownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->m_content->text(), "the gate is down");
  EXPECT_EQ(alert->m_btnLeft->title(), "Retry");
  EXPECT_EQ(alert->m_btnRight->title(), "Contact GM");
  EXPECT_TRUE(log_.contains("CheckUpdate: UpdateApp"));
  alert->m_btnLeft->FireClick();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(testing::ShownAlert(), nullptr);
}

TEST_F(HULoadingTest, TheRetryRoutineRunsOnceThePlayerPresses) {
  HULoading::Open();
  auto host = engine::GameObject::Create("Host");
  auto* component = host->AddComponent<engine::Component>();
  int ran = 0;
  const auto handle = component->StartCoroutine(HULoading::AlertRetryEnumerator("retry?", [&ran]() -> engine::Routine {
    ++ran;
    co_return;
  }));
  engine.RunFrames(3);
  EXPECT_FALSE(handle.isDone());
  ASSERT_NE(testing::ShownAlert(), nullptr);
  testing::ShownAlert()->m_btnLeft->FireClick();
  engine.RunFrames(1);
  EXPECT_TRUE(handle.isDone());
  EXPECT_EQ(ran, 1);
}

TEST_F(HULoadingTest, RepairAlertCancelsAndGoesWithTheScreen) {
  HULoading::Open();
  HULoading::state().ins->m_repair->FireClick();
  UI_Alert* alert = testing::ShownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->m_content->text(), HULoading::RepairQuestion);
  EXPECT_EQ(alert->m_btnLeft->title(), "Repair");
  alert->m_btnRight->FireClick();
  EXPECT_EQ(testing::ShownAlert(), nullptr);

  HULoading::AlertRepair("again");
  std::weak_ptr<UI_Alert> held = HULoading::state().alert;
  HULoading::Close();
  EXPECT_TRUE(ui::UIRoot::Instance().children().empty()) << "closing removes the repair alert";
  EXPECT_TRUE(held.expired() || held.lock()->isDisposed());
  EXPECT_TRUE(docExists("version.txt")) << "cancelling repairs nothing";
}

TEST_F(HULoadingTest, TheUpdateAlertStaysAndTheLoginAlertOffersARelogin) {
  HULoading::Open();
  HULoading::AlertUpdateApp();
  UI_Alert* update = testing::ShownAlert();
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->m_content->text(), "Please go Store to update app!");
  EXPECT_EQ(update->m_btnLeft->title(), "Update");
  update->m_btnLeft->FireClick();
  EXPECT_EQ(testing::ShownAlert(), update) << "the update alert is never removed";

  HULoading::AlertLoginFailed("42");
  EXPECT_EQ(testing::ShownAlert()->m_content->text(), "Login failed. errCode:42");
  EXPECT_EQ(testing::ShownAlert()->m_btnLeft->title(), "ReLogin");
}

}  // namespace
}  // namespace ashen
