// The player's terminal view shows the loading screen and its alerts by their children's names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/client_state.h"
#include "host/terminal/view_frame.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "platform/engine/engine.h"
#include "platform/store/player_prefs.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;

class LoadingScreenViewTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    UsePackage({{"version.txt", "1.2.1711008000"}});
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
  }
  void TearDown() override {
    testing::ResetLoadingScreen();
    ContentTest::TearDown();
  }

  static std::vector<std::string> lines() {
    std::vector<std::string> texts;
    for (const auto& line : host::ComposeView(ui::UIRoot::Instance()).lines) texts.push_back(line.text);
    return texts;
  }

  ClientState client;  // each test starts on a fresh client's state
  engine::Engine engine;
};

TEST_F(LoadingScreenViewTest, TheViewShowsTheLinesTheBarAndTheAlertButtons) {
  HULoading::Open();
  HULoading::SetLoadingTipUp("check downloading");
  HULoading::SetLoadingTip("check_version");
  EXPECT_THAT(lines(), ElementsAre("check downloading", "Checking for updates", "AppVersion: 1.2.1711008000",
                                   "DocVersion: 1.2.1711008000"))
      << "the bar stays hidden until there is progress";

  HULoading::SetTransferPercent(1, 4);
  EXPECT_THAT(lines(), ElementsAre("Installing resources: 1/4", host::ProgressBarText(0.25), "Checking for updates",
                                   "AppVersion: 1.2.1711008000", "DocVersion: 1.2.1711008000"));

  HULoading::AlertRetry("The gate is down", nullptr);
  const auto frame = host::ComposeView(ui::UIRoot::Instance());
  ASSERT_NE(frame.alert, nullptr);
  EXPECT_EQ(frame.alert, testing::ShownAlert());
  EXPECT_THAT(lines(), ::testing::IsSupersetOf({"The gate is down", "[1] Retry  [2] Contact GM"}));
}

}  // namespace
}  // namespace ashen
