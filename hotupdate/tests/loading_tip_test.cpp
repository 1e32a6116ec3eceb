#include "hotupdate/loading_tip.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "platform/store/player_prefs.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

class LoadingTipTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    LoadingTip::Reset();
  }
  void TearDown() override {
    Log::SetLogLevel(LogLevel::Info);
    LoadingTip::Reset();
    ContentTest::TearDown();
  }
};

TEST_F(LoadingTipTest, TheCachedLanguageBeatsTheDeviceAndUnknownGivesEnglish) {
  struct Case {
    const char* cached;
    const char* locale;
    const char* tipCode;
    const char* sdkCode;
  };
  const Case cases[] = {
      {"fr", "de_DE.UTF-8", "fr", "fr"},     // the player's choice wins
      {"", "de_DE.UTF-8", "gr", "de"},       // the device's German
      {"", "zh_CN.UTF-8", "cn", "zh-CN"},    // simplified Chinese
      {"", "sw_KE.UTF-8", "en", "en"},       // a language the table does not know
      {"xx", "fr_FR.UTF-8", "fr", "fr"},     // a cached code the table does not know is ignored
  };
  for (const Case& c : cases) {
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, c.cached);
    testing::DeviceLocale locale(c.locale);
    LoadingTip::Reset();
    EXPECT_EQ(LoadingTip::GetLan(), c.tipCode) << c.cached << " / " << c.locale;
    EXPECT_EQ(LoadingTip::GetSdkLan(), c.sdkCode) << c.cached << " / " << c.locale;
  }
}

TEST_F(LoadingTipTest, TheChoiceIsKeptUntilReset) {
  Log::SetLogLevel(LogLevel::Debug);
  testing::DeviceLocale locale("de_DE.UTF-8");
  EXPECT_EQ(LoadingTip::GetLan(), "gr");
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "fr");
  EXPECT_EQ(LoadingTip::GetLan(), "gr");
  LoadingTip::Reset();
  EXPECT_EQ(LoadingTip::GetLan(), "fr");
  EXPECT_TRUE(log_.contains("LoadingTip.language=fr"));
}

TEST_F(LoadingTipTest, EveryTipHasItsTextInEachShippedLanguage) {
  const char* ids[] = {"check_version_txt", "check_version", "retry_check_txt", "request_update_fail",
                       "gateway_error", "gateway_error1", "gateway_error2", "download_extra_pack",
                       "begin_downloading", "check_trans", "start_pre_trans", "start_hotupdate",
                       "save_version", "download_versionlist", "gen_versionlist", "download_files",
                       "downloading_txt", "transfer_txt", "checking_txt", "UI_FLOW_TIP12", "login_failed",
                       "write_no_space", "write_space_needed", "write_no_permission", "write_unsafe_path"};
  for (const char* language : {"en", "cn", "fr", "gr"}) {
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, language);
    LoadingTip::Reset();
    for (const char* id : ids) {
      const std::string tip = LoadingTip::GetTip(id);
      EXPECT_NE(tip, id) << id << " in " << language;
      EXPECT_FALSE(tip.empty()) << id << " in " << language;
    }
    for (const char* format : {"downloading_txt", "transfer_txt", "checking_txt"}) {
      EXPECT_NE(LoadingTip::GetTip(format).find("{0}"), std::string::npos) << format << " in " << language;
    }
  }
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
  LoadingTip::Reset();
  EXPECT_EQ(LoadingTip::GetTip("check_version"), "Checking for updates");
}

TEST_F(LoadingTipTest, AnUnknownIdOrLanguageShowsTheIdAndAnEmptyIdNothing) {
  EXPECT_EQ(LoadingTip::GetTip(""), "");
  EXPECT_EQ(LoadingTip::GetTip("no_such_tip"), "no_such_tip");
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "ru");  // known, but not in the table
  LoadingTip::Reset();
  EXPECT_EQ(LoadingTip::GetTip("check_version"), "check_version");
}

}  // namespace
}  // namespace ashen
