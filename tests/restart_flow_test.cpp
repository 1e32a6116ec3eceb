// The in-place restart, end to end in one process: the game entered through a real update check
// against a local gate, Lua scripts and assets read from packed bundles, a game-server
// connection; then Lua asks for a restart from its frame callback. What the first Lua world
// built is torn down, the check runs again one second of engine time later, and the second
// world starts clean.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/ks_game.h"
#include "base/log.h"
#include "app/main.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_flow.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "lua/lua_animation_event.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "net/network_manager.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/store/player_prefs.h"
#include "platform/web/web_client.h"
#include "platform/ui/dynamic_font.h"
#include "platform/ui/font_manager.h"
#include "platform/ui/ui_package.h"
#include "platform/ui/ui_root.h"
#include "resource/asset_bundle_manager.h"
#include "resource/loaded_s_assets.h"
#include "resource/res_mgr.h"
#include "resource/tests/bundle_manager_fixture.h"
#include "tests/support/content_fixture.h"
#include "tools/gameserver/game_server.h"
#include "tools/packer/bundle_packer.h"
#include "tools/servers/gate_server.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "1.0.1766400000";
constexpr const char* kNoUpdate = R"({"UpdateType":"0","target":"1.0.1766400000","isWhiteDevice":"false"})";
constexpr const char* kHud = "Prefabs/Hud.prefab";
constexpr double kFrame = 1.0 / 30;

// The game's entry module: it notes what it finds of an earlier world, leaves a global of its
// own, counts frames and connects to the game server. A frame after the test sets
// `restartNow`, it asks Main for the restart from inside its frame callback.
std::string InitScript(std::uint16_t gameServerPort) {
  return R"(
    entry = { restarted = Client.Main.Restarted(), leftover = leftover, frames = frames }
    leftover = "the first world's"
    frames = 0
    function OnUpdate()
      frames = frames + 1
      if restartNow then
        restartNow = nil
        Client.Main.Instance:PreRestart()
        Client.Main.Instance:Restart()
        restartAsked = true
      end
    end
    Client.NetworkManager.Instance:ConnectServer("127.0.0.1", )" +
         std::to_string(gameServerPort) + R"()
  )";
}

constexpr const char* kNetworkScript = R"(
  return {
    OnConnect = function() connected = true end,
    OnSocket = function() received = (received or 0) + 1 end,
  }
)";

struct GestureInput final : engine::Component {};

class RestartFlowTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    ASSERT_TRUE(gate.Start());
    gate.Script({{.status = 200, .body = kNoUpdate}});
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
    HotUpdateFlow::Install();
    NetworkManager::EnsureCreated();
    UsePackage(packageFiles());
    GateConfig::Reset();
    engine::Screen::SetSize(1080, 1920);
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    engine.Step(kFrame);
    main = Main::Instance();
  }

  void TearDown() override {
    XLuaEvent::Clear();
    LuaAnimationEvent::Clear();
    XLuaMgr::Instance().DisposeEnv();
    testing::ResetLoadingScreen();
    ResMgr::DisposeAll();
    GameVersion::Routines() = savedRoutines;
    GateConfig::Reset();
    ContentTest::TearDown();
  }

  // The package: its version, the gate's address, and bundles packed from a source tree that
  // holds the Lua scripts and a prefab whose material lies in a bundle of its own.
  testing::ContentFiles packageFiles() {
    const fs::path source = root_ / "bundle-source/Assets/BundleResources";
    writeSource(source / "confs/bundle.txt",
                R"([{"Dir":"ui","Strategy":1},{"Dir":"prefabs","Strategy":0},{"Dir":"ldt","Strategy":3}])");
    writeSource(source / "confs/filetobundle.json", "{}");
    writeSource(source / "LDt/Init.bytes", InitScript(gameServer.Port()));
    writeSource(source / "LDt/Framework/Net/Network.bytes", kNetworkScript);
    writeSource(source / "Prefabs/Hud.prefab.json",
                R"({"root":{"name":"Hud","components":[{"type":"Image",)"
                R"("properties":{"material":"UI/Hud/Crest.mat"}}]}})");
    writeSource(source / "UI/Hud/Crest.mat.json", R"({"shader":"UI/Default","textures":{}})");
    const auto report = packer::Pack({root_ / "bundle-source", root_ / "packed", "Android"});
    EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());

    testing::ContentFiles files = testing::PackedFiles(root_ / "packed/Bundles/Android", "Android");
    files["version.txt"] = kVersion;
    files["stage"] = "Develop";
    files["config.json"] = R"({"Develop": {"Gate": ")" + gate.url() + R"(", "BackupGates": []}})";
    return files;
  }

  static void writeSource(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Frames until `done`, waiting between frames on the web requests in flight, so that nothing
  // sleeps; false after ten seconds of real time.
  bool stepUntil(const std::function<bool()>& done, double frame = kFrame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Step(frame);
      if (engine.web().inFlightCount() > 0) engine.web().WaitForCompletion(std::chrono::milliseconds(100));
    }
    return true;
  }

  template <typename T>
  static T Lua(const std::string& expression) {
    return XLuaMgr::Instance().Env().DoString("return " + expression).at(0).As<T>();
  }

  static bool connected() { return XLuaMgr::Instance().HasEnv() && Lua<bool>("connected == true"); }

  // Into the game: the check answered, the game entered two frames later, Init connected. The
  // connection is waited for with frames of no time: on a loaded machine the socket's thread may
  // take thousands of frames, whose engine time would otherwise reach the idle unload of bundles.
  void enterTheGame() {
    ASSERT_TRUE(stepUntil([] { return KSGame::Instance() != nullptr; })) << "the game is entered";
    ASSERT_TRUE(stepUntil(connected, 0)) << "Init connects to the game server";
  }

  // To every connection, once the server has accepted `connections` in all.
  void sendFromTheServer(std::size_t connections) {
    ASSERT_TRUE(gameServer.WaitForClients(connections));
    gameServer.Send(gameserver::GameServer::Echo({.msgType = 0, .reqId = 1, .msgId = 7, .payload = {1, 2, 3}}));
  }

  // The count of server messages the Lua world has been handed, once it reaches `count`; frames
  // with no time pass meanwhile, as the socket's thread delivers on its own time.
  bool luaReceives(int count) {
    return stepUntil([count] { return Lua<int>("received or 0") >= count; }, 0) && Lua<int>("received") == count;
  }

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

  gameserver::GameServer gameServer;
  tools::GateServer gate;
  engine::Engine engine;
  Main* main = nullptr;
  GameVersion::HotUpdateRoutines savedRoutines = GameVersion::Routines();
};

TEST_F(RestartFlowTest, ARestartTearsTheFirstWorldDownChecksAgainASecondLaterAndStartsClean) {
  enterTheGame();
  EXPECT_FALSE(Lua<bool>("entry.restarted"));
  auto* gesture = engine::GameObject::Create("Gestures")->AddComponent<GestureInput>();
  main->GestureInput = gesture->weak<engine::Component>();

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
