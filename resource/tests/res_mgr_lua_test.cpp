// Scripts loading and releasing assets through Client.ResMgr over the packed test content.
#include <gtest/gtest.h>

#include <string>

#include "lua/x_lua_mgr.h"
#include "resource/tests/bundle_manager_fixture.h"

namespace ashen {
namespace {

class ResMgrLuaTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    start("Windows", testing::PackedFiles(ASHEN_PACKED_CONTENT, "Windows"));
    lua().InitEnv();
  }

  void TearDown() override {
    lua().DisposeEnv();
    BundleManagerTest::TearDown();
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }

  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }
};

TEST_F(ResMgrLuaTest, AScriptLoadsAnAssetAsAHandleAndReleasesIt) {
  lua().DoString(R"(
    icon = Client.ResMgr.LoadTextureSync('UI/Shop/Icon.ppm')
    missing = Client.ResMgr.LoadTextureSync('UI/Shop/Nothing.ppm')
  )");
  EXPECT_EQ(eval<std::string>("icon.name"), "icon");
  EXPECT_EQ(eval<int>("icon.width * icon.height"), 2);
  EXPECT_TRUE(eval<bool>("icon.isValid and missing == nil"));
  lua().DoString("Client.ResMgr.UnloadTexure('UI/Shop/Icon.ppm')");
  expectBalancedAndClosedWhenIdle({"UI/Shop/Icon.ppm"});
  // The script's handle outlives the closed bundle as an object that is no longer valid.
  EXPECT_FALSE(eval<bool>("icon.isValid"));
  lua().DoString("icon = nil");
}

TEST_F(ResMgrLuaTest, TheBundleManagerSeenFromLuaIsTheLiveOneUntilAReload) {
  lua().DoString(R"(
    bundles = Client.ResMgr.assetBundleManager
    icon = Client.ResMgr.LoadTextureSync('UI/Shop/Icon.ppm')
  )");
  EXPECT_TRUE(eval<bool>("bundles:IsBundleLoaded('" + ResMgr::GetBundleName("UI/Shop/Icon.ppm") + "')"));
  ResMgr::DisposeAll();
  ResMgr::Init();
  EXPECT_TRUE(eval<bool>("Client.IsNull(bundles) and not Client.IsNull(Client.ResMgr.assetBundleManager)"));
  lua().DoString("bundles, icon = nil, nil");
}

TEST_F(ResMgrLuaTest, AsynchronousAndQueuedLoadsCallTheScriptBack) {
  lua().DoString(R"(
    calls = {}
    Client.ResMgr.LoadFontAsync('Font/Serif.ttf', function(font) calls.font = font.name end)
    Client.ResMgr.LoadPrefabAsync('Prefabs/Units/Nobody.prefab', function(prefab) calls.nobody = prefab == nil end, false)
    number = Client.ResMgr.LoadSpriteWithLoadMethod('UI/Atlas/Common/Common.spriteatlas', 'moon',
        function(sprite) calls.moon = sprite.name end, 2)
  )");
  EXPECT_GT(eval<int>("number"), 0);
  for (int i = 0; i < 5 && !eval<bool>("calls.font ~= nil and calls.moon ~= nil and calls.nobody ~= nil"); ++i) frame();
  EXPECT_EQ(eval<std::string>("calls.font"), "serif");
  EXPECT_EQ(eval<std::string>("calls.moon"), "moon");
  EXPECT_TRUE(eval<bool>("calls.nobody"));
  ResMgr::UnloadSprite("moon");
  LoadedSAssets::Release<bundle::SpriteAtlas>("UI/Atlas/Common/Common.spriteatlas");
  LoadedSAssets::Release<bundle::Font>("Font/Serif.ttf");
  // The bundle opened for the missing template closes once one of its objects has been handed out.
  ResMgr::LoadPrefabSync("Prefabs/Units/Knight.prefab");
  ResMgr::UnloadObject("Prefabs/Units/Knight.prefab");
  expectBalancedAndClosedWhenIdle({"moon", "UI/Atlas/Common/Common.spriteatlas", "Font/Serif.ttf"});
}

// A script error inside a callback is the script's: logged, and the frame goes on.
TEST_F(ResMgrLuaTest, AScriptErrorInACallbackIsLogged) {
  lua().DoString(R"(
    failed, reached = false, false
    Client.ResMgr.LoadFontAsync('Font/Serif.ttf', function() failed = true error('callback failed') end)
    Client.ResMgr.LoadTextureWithLoadMethod('UI/Shop/Icon.ppm', function() reached = true end, 2)
  )");
  for (int i = 0; i < 5 && !eval<bool>("failed and reached"); ++i) EXPECT_NO_THROW(frame());
  EXPECT_TRUE(eval<bool>("failed and reached"));
  EXPECT_TRUE(log_.contains("callback failed"));
  LoadedSAssets::Release<bundle::Font>("Font/Serif.ttf");
  ResMgr::UnloadTexure("UI/Shop/Icon.ppm");
  expectBalancedAndClosedWhenIdle({"Font/Serif.ttf", "UI/Shop/Icon.ppm"});
}

}  // namespace
}  // namespace ashen
