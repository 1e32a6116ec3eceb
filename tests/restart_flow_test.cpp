// The in-place restart, end to end in one process: the game entered through a real update check
// against a local gate, Lua scripts and assets read from packed bundles, a game-server
// connection; then Lua asks for a restart from its frame callback. What the first Lua world
// built is torn down, the check runs again one second of engine time later, and the second
// world starts clean.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ks_game.h"
#include "app/main.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hu_loading.h"
#include "lua/x_lua_mgr.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/engine/game_object.h"
#include "platform/gesture/gesture_input.h"
#include "platform/ui/dynamic_font.h"
#include "platform/ui/font_manager.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"
#include "resource/asset_bundle_manager.h"
#include "resource/loaded_s_assets.h"
#include "resource/res_mgr.h"
#include "tests/client_flow_fixture.h"

namespace ashen {
namespace {

using testing::kFrame;
using testing::kHud;

using gesture::GestureInput;

class RestartFlowTest : public testing::ClientFlowTest {
 protected:
  // The first world asks for the restart from its frame callback; the frame after, the game
  // service is stopped and started again. Returns the engine time the restart ran at.
  double restartFromLua() {
    XLuaMgr::Instance().DoString("restartNow = true");
    engine.Step(kFrame);
    EXPECT_TRUE(Lua<bool>("restartAsked == true"));
    EXPECT_NE(KSGame::Instance(), nullptr) << "the teardown runs after the Lua call, not inside it";
    engine.Step(kFrame);
    return engine.time().time();
  }
};

TEST_F(RestartFlowTest, ARestartTearsTheFirstWorldDownChecksAgainASecondLaterAndStartsClean) {
  enterTheGame();
  EXPECT_FALSE(Lua<bool>("entry.restarted"));
  auto* gesture = engine::GameObject::Create("Gestures")->AddComponent<GestureInput>();
  main->GestureInput = gesture->weak<GestureInput>();

  // What the first world holds: an asset with its material's bundle, and the bundles its
  // scripts came from.
  ASSERT_NE(ResMgr::LoadPrefabSync(kHud), nullptr);
  std::vector<std::weak_ptr<bundle::Bundle>> firstBundles;
  for (const auto& [name, opened] : ResMgr::assetBundleManager()->LoadedBundles()) firstBundles.push_back(opened);
  ASSERT_GE(firstBundles.size(), 3u) << "the prefab's, its material's and the scripts' bundles";
  sendFromTheServer(1);
  ASSERT_TRUE(luaReceives(1));

  const double restartedAt = restartFromLua();
  EXPECT_EQ(KSGame::Instance(), nullptr);
  EXPECT_FALSE(gesture->enabled()) << "PreRestart switched the gestures off";
  EXPECT_TRUE(Lua<bool>("leftover == nil and frames == nil and OnUpdate == nil")) << "a new Lua environment";
  for (const auto& opened : firstBundles) EXPECT_FALSE(!opened.expired() && opened.lock()->isValid());
  ASSERT_NE(ResMgr::assetBundleManager(), nullptr);
  EXPECT_TRUE(ResMgr::assetBundleManager()->bundleRefs().empty());
  EXPECT_TRUE(ResMgr::assetBundleManager()->LoadedBundles().empty());
  EXPECT_FALSE(LoadedSAssets::Contains<bundle::SceneObjectTemplate>(kHud));
  // The connection is Lua's to close; what still reaches it belongs to no world.
  sendFromTheServer(1);
  EXPECT_EQ(HULoading::state().ins, nullptr);
  EXPECT_EQ(engine.time().timeScale(), 1.0);
  EXPECT_EQ(gate.checkUpdateRequests().size(), 1u);

  // The check again, one second of engine time after the restart ran.
  double checkedAt = 0;
  ASSERT_TRUE(stepUntil([&] {
    checkedAt = engine.time().time();
    return !main->isRestart;
  }));
  EXPECT_GE(checkedAt - restartedAt, 1.0 - 1e-9);
  EXPECT_LT(checkedAt - restartedAt, 1.0 + kFrame + 1e-9);
  EXPECT_NE(HULoading::state().ins, nullptr) << "the check opened the loading screen again";
  ASSERT_TRUE(stepUntil([&] { return gate.checkUpdateRequests().size() == 2; }));

  // Its answer enters the game again: Init runs in a world that knows nothing of the first.
  enterTheGame();
  EXPECT_TRUE(Lua<bool>("entry.restarted and entry.leftover == nil and entry.frames == nil"));
  sendFromTheServer(2);
  EXPECT_TRUE(luaReceives(1)) << "only what came after the second world connected";
  EXPECT_TRUE(Main::Restarted());
}

// Lua may call executeRestart itself: the game service stops inside the call, and the rebuild,
// which replaces the Lua world the call runs in, follows on the next frame.
TEST_F(RestartFlowTest, AnExecuteRestartFromLuaStopsInsideTheCallAndRebuildsOnTheNextFrame) {
  enterTheGame();
  XLuaMgr::Instance().DoString(R"(
    Client.Main.Instance:executeRestart()
    stoppedInside = Client.Main.Instance.isRestart and Client.KSGame.Instance == nil
  )");
  EXPECT_TRUE(Lua<bool>("stoppedInside and leftover ~= nil"));
  engine.Step(kFrame);
  EXPECT_TRUE(Lua<bool>("leftover == nil and frames == nil")) << "a new Lua environment";
  EXPECT_EQ(engine.time().timeScale(), 1.0);
  enterTheGame();
  EXPECT_TRUE(Lua<bool>("entry.restarted and entry.leftover == nil"));
}

// The map camera stays in the scene across the restart; the handlers the first run's scripts gave
// it must not hold the old Lua environment.
TEST_F(RestartFlowTest, TheCameraHandlersOfTheFirstRunDoNotBlockTheNewLuaEnvironment) {
  enterTheGame();
  XLuaMgr::Instance().DoString(R"(
    local camera = Client.Main.Instance.CameraController
    camera.OnDragingEvent = function(v) end
    camera.OnPinchEvent = function(d) end
  )");
  ASSERT_TRUE(Lua<bool>("Client.Main.Instance.CameraController.OnPinchEvent ~= nil"));
  restartFromLua();
  EXPECT_TRUE(Lua<bool>("leftover == nil and frames == nil")) << "a new Lua environment";
  EXPECT_TRUE(Lua<bool>("Client.Main.Instance.CameraController.OnPinchEvent == nil"));
}

// What the first run's scripts set on the framework's statics does not reach the second run:
// the restart makes the subsystems' state anew, and only the stored country comes back, as at
// launch, and the last download fraction stays, as it is never reset. The fields chosen are ones
// the second run's check answer does not write.
TEST_F(RestartFlowTest, ARestartStartsTheSecondRunOnFreshState) {
  enterTheGame();
  GateConfig::SetCountry("JP");
  XLuaMgr::Instance().DoString(R"(
    Client.GameVersion.BackgroundPreVersion = Client.Version.New('1.0.1766500000')
    Client.GameVersion.prePercent = 0.75
    Client.GameVersion.Country = "the first run's"
    Client.ResMgr.NeedDisposeLua = false
  )");
  ASSERT_EQ(GameVersion::state().BackgroundPreVersion, Version("1.0.1766500000"));
  ASSERT_FALSE(ResMgr::state().NeedDisposeLua);
  const GameVersion::State* firstRun = &GameVersion::state();

  restartFromLua();
  EXPECT_NE(&GameVersion::state(), firstRun) << "a state of its own for the second run";
  EXPECT_TRUE(Lua<bool>("Client.GameVersion.BackgroundPreVersion:isZero()"));
  EXPECT_EQ(Lua<double>("Client.GameVersion.prePercent"), 0.75);
  EXPECT_EQ(Lua<std::string>("Client.GameVersion.Country"), "JP");
  EXPECT_TRUE(Lua<bool>("Client.ResMgr.NeedDisposeLua"));
  EXPECT_NE(ResMgr::assetBundleManager(), nullptr) << "the second run's resources are initialised";

  // The second run's check and entry leave them as a fresh launch's would.
  enterTheGame();
  EXPECT_EQ(GameVersion::state().BackgroundPreVersion, Version());
  EXPECT_EQ(GameVersion::state().prePercent, 0.75f);
  EXPECT_TRUE(ResMgr::state().NeedDisposeLua);
}

// The stage of the UI package runtime is torn down and built again by a restart, so that nothing
// the first world added to it (packages, top-level objects, fonts) is left in the second.
TEST_F(RestartFlowTest, ARestartRebuildsTheUIStage) {
  enterTheGame();
  ASSERT_NE(ui::UIPackage::GetByName(HULoading::PackageName), nullptr) << "the loading screen added its package";
  ui::UIRoot::Instance().AddChild(std::make_shared<ui::GObject>());
  ui::FontManager::RegisterFont(std::make_shared<ui::DynamicFont>("Crest", "Font/Crest.ttf"), "First world's font");

  restartFromLua();
  EXPECT_EQ(ui::UIPackage::GetByName(HULoading::PackageName), nullptr);
  EXPECT_TRUE(ui::UIRoot::Instance().children().empty());
  EXPECT_EQ(ui::FontManager::GetFont("First world's font"), nullptr);
  EXPECT_TRUE(ui::UIRoot::Instance().stageCreated());
  EXPECT_FALSE(ui::UIRoot::Instance().restarting());
}

}  // namespace
}  // namespace ashen
