#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <unistd.h>

#include "app/game_client_services.h"
#include "app/game_scene.h"
#include "app/ks_game.h"
#include "app/log.h"
#include "app/main.h"
#include "lua/lua_animation_event.h"
#include "lua/lua_behaviour.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "hotupdate/game_version.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "net/network_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_root.h"
#include "resource/tests/content_fixture.h"
#include "resource/asset_bundle_manager.h"
#include "resource/res_mgr.h"
#include "tests/support/log_capture.h"
#include "tools/gameserver/game_server.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string_view> names(std::span<const Main::Step> steps) {
  std::vector<std::string_view> out;
  for (const auto& step : steps) out.push_back(step.name);
  return out;
}

// The first scene over fresh content whose gate refuses every connection: the launch's update
// check keeps failing and retrying, which none of these orders waits for.
struct MainTest : testing::ContentTest {
  void SetUp() override {
    ContentTest::SetUp();
    // These scenarios ship their scripts as plain in-app files, not as the game's Lua bundles.
    XLuaMgr::SetLuaSource([](const std::string& name) { return ResMgr::LoadInAppFileBytes("Lua/" + name + ".lua"); });
    UsePackage({{"version.txt", "1.2.1711008000"},
                {"stage", "Develop"},
                {"config.json", R"({"Develop": {"Gate": "http://127.0.0.1:1"}})"},
                {"Lua/Init.lua", "return {}"}});
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
    engine::Screen::SetSize(1080, 1920);
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    engine.Step(1.0 / 30);
    main = Main::Instance();
  }
  void TearDown() override {
    Log::SetLogLevel(LogLevel::Info);
    XLuaEvent::Clear();
    LuaAnimationEvent::Clear();
    XLuaMgr::Instance().DisposeEnv();
    XLuaMgr::SetLuaSource({});
    testing::ResetLoadingScreen();
    GameVersion::retryCount = 0;
    ContentTest::TearDown();
  }

  // Runs one of Main's steps by its name in an order.
  void runStep(std::span<const Main::Step> order, std::string_view name) {
    for (const auto& step : order) {
      if (step.name == name) (main->*step.run)();
    }
  }

  int ksGameCount() const {
    int count = 0;
    for (const auto& component : main->gameObject().components()) count += dynamic_cast<KSGame*>(component.get()) ? 1 : 0;
    return count;
  }

  testing::LogCapture& capture = log_;
  engine::Engine engine;
  Main* main = nullptr;
};

TEST_F(MainTest, LaunchRunsItsOrder) {
  EXPECT_THAT(names(Main::LaunchOrder()),
              ElementsAre("SetInstance", "SetFrameRate", "setScreenMatch", "InitMain", "InvariantCulture"));
  EXPECT_THAT(names(Main::InitOrder()), ElementsAre("setScreenMatch", "SetLogLevel", "InitResourcePaths", "OpenLoading",
                                                   "TipInitSdk", "StartCheckUpdate"));
  EXPECT_THAT(names(Main::CheckUpdateOrder()),
              ElementsAre("TipInitFilesystem", "RestoreCountry", "TipInitManifest", "TipCheckDownloading", "CheckUpdate"));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_TRUE(engine::Application::neverSleep());
  EXPECT_EQ(Log::GetLogLevel(), engine::Application::isDebugBuild() ? LogLevel::Debug : LogLevel::Info);
  EXPECT_EQ(Main::sArea, engine::Screen::safeArea());
  EXPECT_NE(ResMgr::assetBundleManager, nullptr) << "the resource paths step initialises the resources";
}

// A reference only the manager that was running has recorded: gone once the resources are
// reloaded.
void markResources() { ResMgr::assetBundleManager->RetainBundle("marker", nullptr); }
bool resourcesReloaded() {
  return ResMgr::assetBundleManager && !ResMgr::assetBundleManager->bundleRefs().contains("marker");
}

TEST_F(MainTest, TheGameRunsTheBundleManagersFrameAndAHotUpdateReloadsTheResources) {
  main->doEnterGame();
  engine.Step(0.05);
  EXPECT_DOUBLE_EQ(ResMgr::assetBundleManager->s_ticktick(), 0.05);
  markResources();
  main->FinishHotUpdate();
  EXPECT_TRUE(resourcesReloaded());
}

TEST_F(MainTest, TheLastMainTakesTheResourcesDown) {
  engine::GameObject::DestroyImmediate(&main->gameObject());
  EXPECT_EQ(ResMgr::assetBundleManager, nullptr);
}

TEST_F(MainTest, StoppingAndStartingAgainClearTheLuaHostInTheirOrder) {
  EXPECT_THAT(names(Main::StopOrder()),
              ElementsAre("FreezeTime", "BlackenCamera", "MarkRestarted", "StopAllCoroutines", "DisposeNetworkManager",
                          "DestroyLuaBehaviour", "DestroyKSGame", "DestroyLuaBehaviourComponent", "ClearLuaEvents",
                          "ClearAnimationEvents", "ResetLoadingTip"));
  EXPECT_THAT(names(Main::StartAgainOrder()),
              ElementsAre("ReloadResources", "LogRestartStage", "CloseLoading", "ReCreateLua", "ResumeTime",
                          "ScheduleDelayCheckUpdate"));
  EXPECT_THAT(names(Main::DestroyOrder()), ElementsAre("WriteNotice", "DisposeResources", "DisposeNetworkManager",
                                                       "ClearLuaEvents", "ClearAnimationEvents"));
}

TEST_F(MainTest, TheLaunchOpensTheLoadingScreenAndStartsTheCheck) {
  ASSERT_NE(HULoading::ins, nullptr);
  EXPECT_EQ(testing::ShownScreens(), 1);
  EXPECT_EQ(testing::StatusLine(), LoadingTip::GetTip("check_version")) << "the check runs without being waited for";
  EXPECT_TRUE(capture.contains("GateUrl: http://127.0.0.1:1/auth/checkupdate"));

  struct Case {
    std::span<const Main::Step> order;
    std::string_view step;
    const char* tip;
  };
  const Case cases[] = {
      {Main::InitOrder(), "TipInitSdk", "Init sdk"},
      {Main::CheckUpdateOrder(), "TipInitFilesystem", "init filesystem"},
      {Main::CheckUpdateOrder(), "TipInitManifest", "Init manifest"},
      {Main::CheckUpdateOrder(), "TipCheckDownloading", "check downloading"},
  };
  for (const Case& c : cases) {
    runStep(c.order, c.step);
    EXPECT_EQ(testing::TipLine(), c.tip) << c.step;
  }
}

TEST_F(MainTest, ScreenMatchFollowsTheAspect) {
  struct Case {
    int width, height;
    ui::ScreenMatchMode expected;
  };
  const Case cases[] = {
      {1080, 1920, ui::ScreenMatchMode::MatchHeight},  // 0.5625, just wider than the design
      {1080, 2340, ui::ScreenMatchMode::MatchWidth},   // 0.4615
      {750, 1334, ui::ScreenMatchMode::MatchWidth},    // exactly the design aspect
  };
  for (const auto& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    engine::Screen::SetSafeArea({0, 48, static_cast<float>(c.width), static_cast<float>(c.height - 96)});
    Main::setScreenMatch();
    EXPECT_EQ(ui::UIRoot::Instance().matchMode(), c.expected) << c.width << "x" << c.height;
    EXPECT_EQ(ui::UIRoot::Instance().designWidth(), 750);
    EXPECT_EQ(Main::sArea.y, 48);
  }
}

TEST_F(MainTest, EnteringTwiceAddsOneGameAndGreysTheCamera) {
  Log::SetLogLevel(LogLevel::Debug);
  ASSERT_NE(HULoading::ins, nullptr);
  main->doEnterGame();
  EXPECT_EQ(HULoading::ins, nullptr) << "the game closes the loading screen";
  EXPECT_FALSE(HULoading::packageAdded);
  EXPECT_TRUE(capture.contains("HULoadingClose"));
  main->doEnterGame();
  EXPECT_EQ(ksGameCount(), 1);
  ASSERT_NE(Main::baseCamera(), nullptr);
  EXPECT_EQ(Main::baseCamera()->backgroundColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(KSGame::Instance()->fontDict.front().second, "DM Serif Text");
}

TEST_F(MainTest, FinishingAHotUpdateRereadsTheVersionsEntersAndCloses) {
  writeDoc("version.txt", "1.2.1712000000");
  main->FinishHotUpdate();
  EXPECT_EQ(GameVersion::LocalVersion, Version("1.2.1712000000"));
  EXPECT_EQ(ksGameCount(), 1);
  EXPECT_EQ(HULoading::ins, nullptr);
  EXPECT_EQ(testing::ShownScreens(), 0);
}

TEST_F(MainTest, GotoGameEntersTwoFramesLater) {
  Log::SetLogLevel(LogLevel::Debug);
  main->GotoGame();
  engine.Step(1.0 / 30);
  EXPECT_EQ(ksGameCount(), 0);
  engine.Step(1.0 / 30);
  EXPECT_EQ(ksGameCount(), 1);
  EXPECT_TRUE(capture.contains("gotoGame!!!!!!"));
}

class RestartFromCallback : public engine::Component {
 public:
  std::optional<bool> gameAliveAfterCall;

 protected:
  void Update() override {
    if (gameAliveAfterCall) return;
    Main::Instance()->Restart();
    gameAliveAfterCall = KSGame::Instance() != nullptr;
  }
};

TEST_F(MainTest, RestartReturnsAtOnceAndTearsDownOnALaterFrame) {
  Log::SetLogLevel(LogLevel::Debug);
  main->doEnterGame();
  int alive = 0;
  struct Probe {
    int& count;
    explicit Probe(int& c) : count(c) { ++count; }
    ~Probe() { --count; }
  };
  main->StartCoroutine([](int& counter) -> engine::Routine {
    Probe probe(counter);
    for (;;) co_await engine::NextFrame();
  }(alive));
  auto* caller = engine::GameObject::Create("Caller")->AddComponent<RestartFromCallback>();
  HULoading::Open();
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "fr");
  ASSERT_EQ(LoadingTip::GetLan(), "en");
  markResources();
  engine.Step(1.0 / 30);  // the caller starts and its first Update calls Restart
  ASSERT_TRUE(caller->gameAliveAfterCall.has_value());
  EXPECT_TRUE(*caller->gameAliveAfterCall) << "the teardown must not run inside the caller";
  EXPECT_EQ(ksGameCount(), 1);

  engine.Step(1.0 / 30);
  EXPECT_EQ(ksGameCount(), 0);
  EXPECT_EQ(alive, 0) << "routines on Main are stopped";
  EXPECT_TRUE(Main::Restarted());
  EXPECT_TRUE(main->isRestart);
  EXPECT_EQ(engine.time().timeScale(), 1.0);
  EXPECT_EQ(Main::baseCamera()->backgroundColor, glm::vec4(0, 0, 0, 1));
  EXPECT_TRUE(capture.contains("doStartGame    ===========================True"));
  EXPECT_TRUE(capture.contains("进入重启环节"));
  EXPECT_EQ(HULoading::ins, nullptr) << "starting again closes the loading screen";
  EXPECT_EQ(LoadingTip::GetLan(), "fr") << "stopping the game service chose the language again";
  EXPECT_TRUE(resourcesReloaded());

  engine.RunFor(0.9);
  EXPECT_TRUE(main->isRestart);
  EXPECT_EQ(HULoading::ins, nullptr);
  engine.RunFor(0.2);
  EXPECT_FALSE(main->isRestart) << "DelayCheckUpdate ran one second later";
  EXPECT_NE(HULoading::ins, nullptr) << "and its update check opened the screen again";
  EXPECT_TRUE(Main::Restarted()) << "and the process stays restarted";
}

TEST_F(MainTest, StartingWithoutAStopOnlyLogs) {
  Log::SetLogLevel(LogLevel::Debug);
  main->doEnterGame();
  capture.clear();
  main->doStartGame();
  EXPECT_THAT(capture.texts(), ElementsAre("doStartGame    ===========================False"));
  EXPECT_EQ(ksGameCount(), 1);
  EXPECT_EQ(engine.time().timeScale(), 1.0);
}

TEST_F(MainTest, QuitStopsTheGameAndExitsThroughTheHostHook) {
  std::optional<int> exitStatus;
  engine::Application::SetQuitHook([&](int status) { exitStatus = status; });
  main->doEnterGame();
  std::weak_ptr<engine::GameObject> camera = engine::GameObject::Find("CameraGroup")->weak_from_this();
  GameClientServices::Quit();
  EXPECT_EQ(ksGameCount(), 0) << "the game service stops at once";
  EXPECT_FALSE(exitStatus.has_value());
  engine.RunFrames(2);
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "quit");
  EXPECT_TRUE(camera.expired()) << "the previous scene was unloaded";
  engine::Application::SetQuitHook([](int status) { std::exit(status); });
}

// The game's content for one test: Lua sources in the in-app folder, written at test time.
class InAppLua {
 public:
  InAppLua()
      : root_(std::filesystem::temp_directory_path() /
              ("main_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(root_ / "Lua");
    previous_ = engine::Application::streamingAssetsPath();
    engine::Application::SetStreamingAssetsPath(root_);
  }
  ~InAppLua() {
    engine::Application::SetStreamingAssetsPath(previous_);
    std::filesystem::remove_all(root_);
  }
  InAppLua(const InAppLua&) = delete;
  InAppLua& operator=(const InAppLua&) = delete;

  void Write(const std::string& module, const std::string& source) const {
    const auto path = root_ / "Lua" / (module + ".lua");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << source;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

constexpr const char* kInit = R"(
  entry = { restarted = Client.Main.Restarted(), game = not Client.IsNull(Client.KSGame.Instance),
            restarting = Client.Main.Instance.isRestart }
  frames = 0
  function OnUpdate() frames = frames + 1 end
  Client.LuaBehaviour.AddLuaComponent(Client.GameObject.Find("Main"), "Game/Hud")
  Client.XLuaEvent.AddNotOnceEvent("SDK", function(json) received = json end)
)";

constexpr const char* kHud = R"(
  return { New = function(behaviour)
    return { Awake = function() hud = "awake" end, Start = function() hud = "started" end }
  end }
)";

template <typename T>
T LuaGlobal(const std::string& expression) {
  return XLuaMgr::Instance().Env().DoString("return " + expression).at(0).As<T>();
}

TEST_F(MainTest, EnteringTheGameRunsLuaInitWhichDrivesTheFramework) {
  InAppLua content;
  content.Write("Init", kInit);
  content.Write("Game/Hud", kHud);
  capture.clear();
  main->doEnterGame();
  for (const auto& entry : capture.entries()) EXPECT_NE(entry.kind, engine::LogKind::Error) << entry.text;
  EXPECT_TRUE(LuaGlobal<bool>("entry.game and not entry.restarting"));
  EXPECT_EQ(LuaGlobal<std::string>("hud"), "awake");

  engine.Step(1.0 / 30);
  EXPECT_EQ(LuaGlobal<std::string>("hud"), "started");
  EXPECT_EQ(LuaGlobal<int>("frames"), 1) << "KSGame calls Lua's OnUpdate each frame";

  std::thread sdk([] { XLuaEvent::CallEvent("SDK", {std::string(R"({"event_name":"login"})")}); });
  sdk.join();
  EXPECT_TRUE(LuaGlobal<bool>("received == nil"));
  engine.Step(1.0 / 30);
  EXPECT_EQ(LuaGlobal<std::string>("received"), R"({"event_name":"login"})");
}

TEST_F(MainTest, ARestartGivesLuaAFreshEnvironmentWithoutTheOldHandlers) {
  InAppLua content;
  content.Write("Init", kInit);
  content.Write("Game/Hud", kHud);
  content.Write(NetworkManager::kNetworkModule, "return { OnSocket = function() end, OnConnect = function() end }");
  gameserver::GameServer server;
  NetworkManager::EnsureCreated();
  main->doEnterGame();
  main->luaBehaviour = engine::GameObject::Create("SceneHud")->AddComponent<LuaBehaviour>()->weak<LuaBehaviour>();
  engine.Step(1.0 / 30);
  XLuaMgr::Instance().Env().Globals().Set("serverPort", static_cast<std::int32_t>(server.Port()));
  // Handlers held across the restart would keep the old environment from being disposed.
  XLuaMgr::Instance().DoString(R"(
    leftover = true
    Client.LuaAnimationEvent.AddEvent("Hit", function() end)
    Client.XLuaEvent.AddEvent("ReciveNotify", function() end)
    Client.NetworkManager.Instance:ConnectServer("127.0.0.1", serverPort)
    Client.NetworkManager.Instance:AddConnectEvent(function() end)
    Client.Main.Instance:Restart()
  )");
  engine.Step(1.0 / 30);
  EXPECT_EQ(main->gameObject().GetComponent<LuaBehaviour>(), nullptr);
  EXPECT_TRUE(main->luaBehaviour.expired() || main->luaBehaviour.lock()->isDestroyed());
  EXPECT_TRUE(XLuaMgr::Instance().HasEnv());
  EXPECT_TRUE(LuaGlobal<bool>("leftover == nil and entry == nil")) << "a new environment";
  XLuaMgr::Instance().DoString("received = nil");
  XLuaEvent::CallEvent("SDK", {std::string("{}")});
  EXPECT_TRUE(LuaGlobal<bool>("received == nil")) << "the old handlers are gone";

  main->doEnterGame();
  EXPECT_TRUE(LuaGlobal<bool>("entry.restarted and entry.restarting"));
}

}  // namespace
}  // namespace ashen
