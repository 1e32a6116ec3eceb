#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/game_client_services.h"
#include "app/game_scene.h"
#include "app/ks_game.h"
#include "app/log.h"
#include "app/main.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_root.h"
#include "resource/asset_bundle_manager.h"
#include "resource/res_mgr.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string_view> names(std::span<const Main::Step> steps) {
  std::vector<std::string_view> out;
  for (const auto& step : steps) out.push_back(step.name);
  return out;
}

struct MainTest : ::testing::Test {
  MainTest() {
    engine::Screen::SetSize(1080, 1920);
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    engine.Step(1.0 / 30);
    main = Main::Instance();
  }
  ~MainTest() override { Log::SetLogLevel(LogLevel::Info); }

  int ksGameCount() const {
    int count = 0;
    for (const auto& component : main->gameObject().components()) count += dynamic_cast<KSGame*>(component.get()) ? 1 : 0;
    return count;
  }

  testing::LogCapture capture;
  engine::Engine engine;
  Main* main = nullptr;
};

TEST_F(MainTest, LaunchRunsItsOrder) {
  EXPECT_THAT(names(Main::LaunchOrder()),
              ElementsAre("SetInstance", "SetFrameRate", "setScreenMatch", "InitMain", "InvariantCulture"));
  EXPECT_THAT(names(Main::InitOrder()),
              ElementsAre("setScreenMatch", "SetLogLevel", "InitResourcePaths", "StartCheckUpdate"));
  EXPECT_THAT(names(Main::CheckUpdateOrder()), ElementsAre("RestoreCountry"));
  EXPECT_THAT(names(Main::StartAgainOrder()),
              ElementsAre("ReloadResources", "LogRestartStage", "ResumeTime", "ScheduleDelayCheckUpdate"));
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
  main->doEnterGame();
  main->doEnterGame();
  EXPECT_EQ(ksGameCount(), 1);
  ASSERT_NE(Main::baseCamera(), nullptr);
  EXPECT_EQ(Main::baseCamera()->backgroundColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(KSGame::Instance()->fontDict.front().second, "DM Serif Text");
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
  EXPECT_TRUE(resourcesReloaded());

  engine.RunFor(0.9);
  EXPECT_TRUE(main->isRestart);
  engine.RunFor(0.2);
  EXPECT_FALSE(main->isRestart) << "DelayCheckUpdate ran one second later";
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

}  // namespace
}  // namespace ashen
