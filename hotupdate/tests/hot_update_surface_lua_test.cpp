// The gate configuration and the loading screen as scripts reach them: the configuration as
// tables, the open screen as a watched handle, the retry alert as a routine around a script's
// own routine, the effect loader, the tips and the item classes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/client_lua_classes.h"
#include "app/client_state.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "lua/x_lua_mgr.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_object_factory.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

class HotUpdateSurfaceLuaTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    UsePackage({{"version.txt", "1.2.1711008000"}});
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
    host_ = engine::GameObject::Create("Host");
    lua().Env().Globals().Set("host", host_->AddComponent<engine::Component>());
  }
  void TearDown() override {
    engine::GameObject::DestroyImmediate(host_.get());
    lua().DisposeEnv();
    EXPECT_FALSE(lua().HasEnv()) << "a Lua function is still referenced from C++";
    testing::ResetLoadingScreen();
    ContentTest::TearDown();
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }
  static void pressRetry() {
    UI_Alert* alert = testing::ShownAlert();
    ASSERT_NE(alert, nullptr);
    alert->m_btnLeft->FireClick();
  }

  ClientState client;
  engine::Engine engine;
  std::shared_ptr<engine::GameObject> host_;
};

TEST_F(HotUpdateSurfaceLuaTest, ScriptsReadTheGateConfigurationAsTables) {
  UsePackage({{"stage", "Develop"},
              {"config.json", R"({"WindowsHotupdateUrl": "http://desktop.example",
                                  "Develop": {"Gate": "http://dev.example.com", "BackupGates": ["b1:443:x", "b2:80:y"],
                                              "Port": 8443, "Debug": true, "Extra": null}})"}});
  GateConfig::Reset();
  lua().DoString("before = Client.GateConfig.Config()");
  GateConfig::GetStage();
  lua().DoString(R"(
    root = Client.GateConfig.LoadFromJson()
    config = Client.GateConfig.Config()
    config.Gate = 'changed by the script'
  )");
  EXPECT_TRUE(eval<bool>("before == nil")) << "no stage read yet";
  EXPECT_EQ(eval<std::string>("root.WindowsHotupdateUrl"), "http://desktop.example");
  EXPECT_EQ(eval<std::string>("root.Develop.BackupGates[2]"), "b2:80:y");
  EXPECT_TRUE(eval<bool>("config.Port == 8443 and math.type(config.Port) == 'integer' and config.Debug"));
  EXPECT_TRUE(eval<bool>("config.Extra == nil and #config.BackupGates == 2"));
  EXPECT_EQ(GateConfig::GetValue("Gate"), "http://dev.example.com") << "the script changed its own copy";
  GateConfig::Reset();
}

// A script's handle of the screen only watches it: once closed, it reads as destroyed.
TEST_F(HotUpdateSurfaceLuaTest, ScriptsSeeTheOpenScreenAndItsEndThroughIns) {
  EXPECT_TRUE(eval<bool>("Client.HULoading.ins == nil"));
  HULoading::Open();
  lua().DoString("screen = Client.HULoading.ins");
  EXPECT_TRUE(eval<bool>("not Client.IsNull(screen) and screen.visible and not screen.isDisposed"));
  EXPECT_TRUE(eval<bool>("screen == Client.HULoading.ins"));
  EXPECT_EQ(eval<std::string>("Client.UI_HotUpdate.URL"), UI_HotUpdate::URL);
  EXPECT_EQ(eval<std::string>("Client.UI_HotUpdate.JP_BG_PATH"), UI_HotUpdate::JP_BG_PATH);
  EXPECT_EQ(eval<std::string>("Client.UI_Alert.URL"), UI_Alert::URL);
  HULoading::Close();
  EXPECT_TRUE(eval<bool>("Client.IsNull(screen) and Client.HULoading.ins == nil"));
  lua().DoString("screen = nil");
}

TEST_F(HotUpdateSurfaceLuaTest, TheRetryAlertRunsTheScriptsRoutineOnceThePlayerPresses) {
  HULoading::Open();
  lua().DoString(R"(
    inner = Client.HULoading.AlertRetryEnumerator('then this one')
    retry = host:StartCoroutine(Client.HULoading.AlertRetryEnumerator('the gate is down', inner))
    reused = select(2, pcall(Client.HULoading.AlertRetryEnumerator, 'again', inner))
  )");
  EXPECT_THAT(eval<std::string>("reused"), ::testing::HasSubstr("started already"))
      << "the script's routine was taken by the first alert";
  engine.RunFrames(2);
  EXPECT_FALSE(eval<bool>("retry.isDone"));
  ASSERT_NE(testing::ShownAlert(), nullptr);
  EXPECT_EQ(testing::ShownAlert()->m_content->text(), "the gate is down");
  pressRetry();
  engine.RunFrames(1);
  ASSERT_NE(testing::ShownAlert(), nullptr) << "the script's routine shows its own alert";
  EXPECT_EQ(testing::ShownAlert()->m_content->text(), "then this one");
  EXPECT_FALSE(eval<bool>("retry.isDone"));
  pressRetry();
  engine.RunFrames(1);
  EXPECT_TRUE(eval<bool>("retry.isDone"));
  lua().DoString("inner, retry = nil, nil");
}

TEST_F(HotUpdateSurfaceLuaTest, TheScreensRoutinesEndAtOnceWhileItIsClosed) {
  lua().DoString(R"(
    retry = host:StartCoroutine(Client.HULoading.AlertRetryEnumerator('nobody sees this', nil))
    effects = host:StartCoroutine(Client.HULoading.PlayLoadEffect())
  )");
  EXPECT_TRUE(eval<bool>("retry.isDone and effects.isDone"));
  EXPECT_EQ(testing::ShownAlert(), nullptr);
  HULoading::Open();
  lua().DoString("effects = host:StartCoroutine(Client.HULoading.PlayLoadEffect())");
  EXPECT_FALSE(eval<bool>("effects.isDone")) << "the effect loader waits a frame on an open screen";
  engine.RunFrames(1);
  EXPECT_TRUE(eval<bool>("effects.isDone"));
  lua().DoString("retry, effects = nil, nil");
}

TEST_F(HotUpdateSurfaceLuaTest, ScriptsReadTipsInTheChosenLanguageAndBindTheItemClasses) {
  EXPECT_EQ(eval<std::string>("Client.LoadingTip.GetLan()"), "en");
  EXPECT_EQ(eval<std::string>("Client.LoadingTip.GetSdkLan()"), "en");
  EXPECT_EQ(eval<std::string>("Client.LoadingTip.GetTip('check_version')"), LoadingTip::GetTip("check_version"));
  EXPECT_EQ(eval<std::string>("Client.LoadingTip.GetTip('no_such_tip')"), "no_such_tip");
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "fr");
  EXPECT_EQ(eval<std::string>("Client.LoadingTip.GetLan()"), "en") << "kept until Reset";
  lua().DoString("Client.LoadingTip.Reset()");
  EXPECT_EQ(eval<std::string>("Client.LoadingTip.GetLan()"), "fr");

  ui::UIObjectFactory::Clear();
  lua().DoString("Client.HotUpdateBinder.BindAll()");
  ui::PackageItem item{nullptr, "item", "UIHotUpdate", std::string(UI_HotUpdate::URL), {}};
  item.content.type = ui::ObjectType::Component;
  EXPECT_NE(dynamic_cast<UI_HotUpdate*>(ui::UIObjectFactory::NewObject(item).get()), nullptr);
}

}  // namespace
}  // namespace ashen
