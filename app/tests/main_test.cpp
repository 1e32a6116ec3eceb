/*
 * Runs a real Main inside an in-process engine and checks its launch, game entry, hot update,
 * restart and quit by what they leave in process-wide services. The fixture writes a small
 * package, loads the first scene and steps one frame, so each test starts with the launch already
 * made. From there a test calls a Main method or runs single steps of its tables, moves time on by
 * stepping the engine, and reads the log capture, the loading screen, the components on Main's
 * object or Lua globals. Since that state outlives a test, TearDown and the tests themselves put
 * it back. Tests with scripts place an InAppLua folder before entering the game, because entering
 * runs Init.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>

#include "base/composite_format.h"
#include "app/game_client_services.h"
#include "app/game_scene.h"
#include "app/ks_game.h"
#include "base/log.h"
#include "app/main.h"
#include "lua/lua_animation_event.h"
#include "lua/lua_behaviour.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_flow.h"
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
#include "platform/ui/ui_object_factory.h"
#include "platform/ui/ui_root.h"
#include "resource/asset_bundle_manager.h"
#include "resource/res_mgr.h"
#include "tests/support/content_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/gameserver/game_server.h"
#include "ui/custom_g_loader.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps views into the steps' own names, so the result is good only as long as the table behind
// the span.
std::vector<std::string_view> names(std::span<const Main::Step> steps) {
  std::vector<std::string_view> out;
  for (const auto& step : steps) out.push_back(step.name);
  return out;
}

// The first scene over fresh content whose gate refuses every connection: the launch's update
// check keeps failing and retrying, which none of these orders waits for.
struct MainTest : testing::ContentTest {
  // The order matters: the script source, package, language and screen must stand before the scene
  // is loaded, because the launch has read them by the time the first Step returns.
  void SetUp() override {
    ContentTest::SetUp();
    // These scenarios ship their scripts as plain in-app files, not as the game's Lua bundles.
    XLuaMgr::SetLuaSource([](const std::string& name) { return ResMgr::LoadInAppFileBytes("Lua/" + name + ".lua"); });
    UsePackage({{"version.txt", "1.2.1711008000"},
                {"stage", "Develop"},
                {"config.json", R"({"Develop": {"Gate": "http://127.0.0.1:1"}})"},
                {"Lua/Init.lua", "return {}"}});
    // The restart test relies on this value: it stores another language later and expects "en"
    // until the game is stopped.
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
    // A gate configuration read by an earlier launch in this process would hide this package's.
    GateConfig::Reset();
    engine::Screen::SetSize(1080, 1920);
    // Leaves 48 units free at both ends: 48 + 1824 = 1872, and 1920 - 1872 = 48.
    engine::Screen::SetSafeArea({0, 48, 1080, 1824});
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    engine.Step(1.0 / 30);
    // Read after the step, when the scene's Main has registered itself. It stays a plain pointer,
    // so a test that destroys Main must not use it afterwards.
    main = Main::Instance();
  }
  // Event handlers go before the Lua environment, since handlers still held would keep it from
  // being disposed. The engine is a member and is destroyed only after this returns, so Main may
  // still be alive here. The base class comes last, mirroring SetUp.
  void TearDown() override {
    Log::SetLogLevel(LogLevel::Info);
    XLuaEvent::Clear();
    LuaAnimationEvent::Clear();
    XLuaMgr::Instance().DisposeEnv();
    XLuaMgr::SetLuaSource({});
    testing::ResetLoadingScreen();
    ContentTest::TearDown();
  }

  // Runs one of Main's steps by its name in an order.
  void runStep(std::span<const Main::Step> order, std::string_view name) {
    // Does not stop at the first match: a name listed twice runs twice, and a name that is not in
    // the table runs nothing and reports nothing.
    for (const auto& step : order) {
      if (step.name == name) (main->*step.run)();
    }
  }

  // Counts the components on Main's own object instead of asking KSGame::Instance(), which could
  // not tell one game from two.
  int ksGameCount() const {
    int count = 0;
    for (const auto& component : main->gameObject().components()) count += dynamic_cast<KSGame*>(component.get()) ? 1 : 0;
    return count;
  }

  testing::LogCapture& capture = log_;
  engine::Engine engine;
  Main* main = nullptr;
};

// target() gives a pointer only when the std::function holds exactly this plain function type. An
// empty routine, or a lambda wrapped around the same function, therefore counts as not installed.
bool HotUpdateFlowInstalled() {
  const auto* hotUpdate = GameVersion::Routines().hotUpdate.target<engine::Routine (*)()>();
  return hotUpdate != nullptr && *hotUpdate == &HotUpdateFlow::hotUpdate;
}

// What one service shows of the launch, as text: a step's effect is the change it makes. A probe
// with a `prime` is put back before each step, so that a step repeated later is seen again.
struct ServiceProbe {
  std::string_view name;
  // Called before and after each step, so it should only read; a side effect here would show up as
  // the step's own.
  std::function<std::string()> observe;
  // Null for a service that is not put back, whose later steps are then seen only when they change
  // the value again.
  std::function<void()> prime = nullptr;
};

using Observations = std::map<std::string, std::string, std::less<>>;

// The match mode's number picks its word, so kModes must follow the enum's order; at() throws for
// a mode outside 0 to 2. The fixture's screen reads "safe area 0 48 1080 1824, design 750x1334 by
// height".
std::string Describe(const engine::Rect& area, const ui::UIRoot& root) {
  constexpr std::array<const char*, 3> kModes = {"either", "width", "height"};
  return Format("safe area {0} {1} {2} {3}, design {4}x{5} by {6}", area.x, area.y, area.width, area.height,
                root.designWidth(), root.designHeight(), kModes.at(static_cast<std::size_t>(root.matchMode())));
}

// A locale that formats numbers its own way, as a device's may.
std::locale DeviceLocale() {
  // Replacing one facet is enough for the culture probe: the combined locale has no name and
  // compares unequal to the classic one.
  struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
  };
  // The locale owns the facet, made with a reference count of zero, and deletes it with the last
  // locale that uses it.
  return {std::locale::classic(), new Grouping};
}

// Walks the launch the way Main runs it: the launch's table in order, a step that runs a nested
// table (InitMain, StartCheckUpdate) walked through that table, and records which services each
// step changed.
class LaunchRecorder {
 public:
  // The probes hold this recorder's address and a reference to the capture, so the recorder must
  // stay where it was built and both arguments must outlive it.
  LaunchRecorder(Main& main, const testing::LogCapture& capture) : main_(main) {
    probes_ = {
        {"Instance", [this] { return std::string(Main::Instance() == &main_ ? "set" : "unset"); }},
        {"hot update flow", [] { return std::string(HotUpdateFlowInstalled() ? "installed" : "none"); }},
        {"frame rate",
         [] {
           // Joins two settings in one text, as one step sets both: 30 with sleeping off reads
           // "30, never sleeps".
           return std::to_string(engine::Application::targetFrameRate()) +
                  (engine::Application::neverSleep() ? ", never sleeps" : "");
         }},
        {"screen", [] { return Describe(Main::sArea, ui::UIRoot::Instance()); },
         [] {
           // setScreenMatch is in the launch twice with the same outcome. Zeroing the area and the
           // design size first makes the second run show as a change too.
           Main::sArea = {};
           ui::UIRoot::Instance().SetContentScaleFactor(0, 0, ui::ScreenMatchMode::MatchWidthOrHeight);
         }},
        {"log level", [] { return std::to_string(static_cast<int>(Log::GetLogLevel())); }},
        {"resources", [] { return std::string(ResMgr::assetBundleManager() ? "initialised" : "none"); }},
        {"loading screen", [] { return std::string(HULoading::state().ins ? "open" : "closed"); }},
        {"tip line", [] { return testing::TipLine(); }},
        {"status line", [] { return testing::StatusLine(); }},
        {"country", [] { return GameVersion::state().Country; }},
        {"update check", [&capture] { return capture.contains("GateUrl: ") ? "posted" : "none"; }},
        {"culture", [] { return std::string(std::locale() == std::locale::classic() ? "invariant" : "device"); }},
        {"UI loader",
         [] {
           // The factory's registration is seen only through what it makes, so a loader is created
           // and its class tested.
           const auto loader = ui::UIObjectFactory::NewObject(ui::ObjectType::Loader);
           return std::string(dynamic_cast<CustomGLoader*>(loader.get()) != nullptr ? "CustomGLoader" : "the UI's own");
         }},
    };
  }

  // The map sorts by probe name, which fixes the order of changes within a line whatever the order
  // of the probes: CheckUpdate lists status line, then tip line, then update check.
  Observations Observe() const {
    Observations seen;
    for (const ServiceProbe& probe : probes_) seen.emplace(probe.name, probe.observe());
    return seen;
  }

  // One line per step run: its name, then each service it changed with what it now shows.
  std::vector<std::string> Walk(std::span<const Main::Step> order) {
    std::vector<std::string> record;
    for (const Main::Step& step : order) {
      // A step that stands for a table is replaced by that table's steps: it is not run itself and
      // gets no line. Running it as well would apply its steps twice.
      if (const auto nested = Nested(step.name)) {
        const auto inner = Walk(*nested);
        record.insert(record.end(), inner.begin(), inner.end());
        continue;
      }
      // Priming comes before the first observation; after it, the reset itself would be recorded
      // as the step's effect.
      for (const ServiceProbe& probe : probes_) {
        if (probe.prime) probe.prime();
      }
      const Observations before = Observe();
      (main_.*step.run)();
      std::string line(step.name);
      // Both observations come from the same probes and so have the same keys, which is why at()
      // finds each name. A step that changes nothing leaves just its name.
      for (const auto& [name, now] : Observe()) {
        if (before.at(name) != now) line += " | " + name + ": " + now;
      }
      record.push_back(line);
    }
    return record;
  }

 private:
  static std::optional<std::span<const Main::Step>> Nested(std::string_view name) {
    // A table is known here by its step's name. Another step that runs a table needs an entry, or
    // the walk records it as one line with all its changes together.
    if (name == "InitMain") return Main::InitOrder();
    if (name == "StartCheckUpdate") return Main::CheckUpdateOrder();
    return std::nullopt;
  }

  Main& main_;
  std::vector<ServiceProbe> probes_;
};

// Every service the launch reaches, each at its step and in the launch's order. Steps whose
// services this build has not got yet are the comments; the README's status lists them.
TEST_F(MainTest, LaunchRunsItsOrder) {
  ASSERT_NE(main, nullptr);
  LaunchRecorder recorder(*main, capture);
  // Taken before anything is reset: this is what Main's own launch left, and the walk is compared
  // with it at the end.
  Observations launched = recorder.Observe();

  // Back to a process before its launch, with a stored country and a device locale.
  Main::SetInstance(nullptr);
  // Each service gets a value the launch does not set, since a step that writes the value already
  // there would record no change. So 60 stands against the launch's 30, and Error against its
  // level.
  engine::Application::SetTargetFrameRate(60);
  engine::Application::SetNeverSleep(false);
  Log::SetLogLevel(LogLevel::Error);
  ResMgr::DisposeAll();
  testing::ResetLoadingScreen();
  // The stored country is set while the one in memory is emptied, so that RestoreCountry has
  // something to bring back.
  GateConfig::SetCountry("ph");
  GameVersion::state().Country.clear();
  GameVersion::Routines() = {};
  ui::UIObjectFactory::Clear();
  // The first launch already logged its GateUrl line; left in the capture, it would make the
  // update check look posted from the start.
  capture.clear();
  std::locale::global(DeviceLocale());
  const std::string screen = " | screen: safe area 0 48 1080 1824, design 750x1334 by height";
  // The launch picks its log level by the kind of build: 2 in a debug build, 3 otherwise.
  const std::string level = engine::Application::isDebugBuild() ? "2" : "3";

  const std::vector<std::string> record = recorder.Walk(Main::LaunchOrder());
  // Cleared as soon as the walk is over, so the stored country does not reach later tests.
  GateConfig::SetCountry("");
  EXPECT_THAT(record, ElementsAre(
      "SetInstance | Instance: set",
      "InstallHotUpdateFlow | hot update flow: installed",
      "InstallQuitPath",
      "SetFrameRate | frame rate: 30, never sleeps",
      "TrackLaunchGame",
      "setScreenMatch" + screen,
      "setScreenMatch" + screen,
      "SetLogLevel | log level: " + level,
      "InitResourcePaths | resources: initialised",
      // Player support.
      "InitDeviceInfo",
      "OpenLoading | loading screen: open",
      "TipInitSdk | tip line: Init sdk",
      "InitSdk",
      "TipInitFilesystem | tip line: init filesystem",
      "RestoreCountry | country: ph",
      "TipInitManifest | tip line: Init manifest",
      "UseCustomGLoader | UI loader: CustomGLoader",
      "TipCheckDownloading | tip line: check downloading",
      "CheckUpdate | status line: " + LoadingTip::GetTip("check_version") +
          " | tip line: " + LoadingTip::GetTip("check_version_txt") + " | update check: posted",
      "InvariantCulture | culture: invariant"));

  // The walk set its own country and put the screen back before each step.
  Observations walked = recorder.Observe();
  for (const char* primed : {"country", "screen"}) {
    launched.erase(primed);
    walked.erase(primed);
  }
  EXPECT_EQ(walked, launched) << "Main's own launch ends where the walk through its tables ends";
}

// A reference only the manager that was running has recorded: gone once the resources are
// reloaded.
void markResources() { ResMgr::assetBundleManager()->RetainBundle("marker", nullptr); }
// False as well when there is no manager at all, so resources that were taken down but not loaded
// again do not pass.
bool resourcesReloaded() {
  return ResMgr::assetBundleManager() && !ResMgr::assetBundleManager()->bundleRefs().contains("marker");
}

// The tick reads 0.05, the length of this one step, without the 1/30 second that SetUp stepped
// before the game was entered. The marker is set after that and before the hot update finishes, so
// only a new manager can be without it.
TEST_F(MainTest, TheGameRunsTheBundleManagersFrameAndAHotUpdateReloadsTheResources) {
  main->doEnterGame();
  engine.Step(0.05);
  EXPECT_DOUBLE_EQ(ResMgr::assetBundleManager()->s_ticktick(), 0.05);
  markResources();
  main->FinishHotUpdate();
  EXPECT_TRUE(resourcesReloaded());
}

TEST_F(MainTest, TheLastMainTakesTheResourcesDown) {
  // The pointer in main is dead after this line; neither the check below nor TearDown uses it.
  engine::GameObject::DestroyImmediate(&main->gameObject());
  EXPECT_EQ(ResMgr::assetBundleManager(), nullptr);
}

// Compares the tables' names only and runs none of the steps, so adding, renaming or moving one
// means changing the list here. The order carries meaning: ClearLuaEvents belongs to the stop and
// ReCreateLua to the start after it, so the handlers are dropped before their environment is
// replaced.
TEST_F(MainTest, StoppingAndStartingAgainClearTheLuaHostAndTheUIStageInTheirOrder) {
  EXPECT_THAT(names(Main::StopOrder()),
              ElementsAre("FreezeTime", "MarkStageRestarting", "BlackenCamera", "CleanCache", "MarkRestarted",
                           "StopAllSound", "StopAllCoroutines", "ClearEmoji",
                           "DisposeNetworkManager", "DestroyLuaBehaviour", "ClearUIObjectFactory", "DisposeWwise",
                           "DestroyKSGame",
                           "DestroyLuaBehaviourComponent", "ClearLuaEvents", "DisposeUIPackages", "ClearAnimationEvents",
                          "UnRegisteEvent", "ClearReportExtrasData", "ResetLoadingTip"));
  EXPECT_THAT(names(Main::StartAgainOrder()),
              ElementsAre("RemoveUIPackages", "ReloadResources", "LogRestartStage", "UseCustomGLoader", "CloseLoading",
                          "RenewHotUpdateState", "RestoreCountry", "DisposeUIStage", "ReCreateLua", "InitWwise",
                          "RecreateUIStage",
                          "ResumeTime", "ScheduleDelayCheckUpdate"));
  EXPECT_THAT(names(Main::DestroyOrder()), ElementsAre("WriteNotice", "DisposeResources", "ClearEmoji", "DisposeNetworkManager",
                                                       "ClearLuaEvents", "DisposeUIPackages",
                                                       "ClearAnimationEvents"));
}

TEST_F(MainTest, TheLaunchOpensTheLoadingScreenAndStartsTheCheck) {
  // Nothing is called first: these checks look at the launch that SetUp made.
  ASSERT_NE(HULoading::state().ins, nullptr);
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
  // The steps write to the same tip line, so each is checked before the next one overwrites it.
  for (const Case& c : cases) {
    runStep(c.order, c.step);
    EXPECT_EQ(testing::TipLine(), c.tip) << c.step;
  }
}

// The design aspect is 750 / 1334, about 0.5622. A wider screen matches the height, so 1080 / 1920
// = 0.5625 does by a hair, while a narrower or an equal one matches the width.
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
    // Takes 48 off both ends, so 2340 becomes 2244. The casts are needed because braces do not
    // allow an int to narrow to float.
    engine::Screen::SetSafeArea({0, 48, static_cast<float>(c.width), static_cast<float>(c.height - 96)});
    Main::setScreenMatch();
    EXPECT_EQ(ui::UIRoot::Instance().matchMode(), c.expected) << c.width << "x" << c.height;
    EXPECT_EQ(ui::UIRoot::Instance().designWidth(), 750);
    EXPECT_EQ(Main::sArea.y, 48);
  }
}

// The first entry closes the loading screen and adds the game; the second must find that game and
// add no other, which the component count shows.
TEST_F(MainTest, EnteringTwiceAddsOneGameAndGreysTheCamera) {
  Log::SetLogLevel(LogLevel::Debug);
  ASSERT_NE(HULoading::state().ins, nullptr);
  main->doEnterGame();
  EXPECT_EQ(HULoading::state().ins, nullptr) << "the game closes the loading screen";
  EXPECT_FALSE(HULoading::state().packageAdded);
  EXPECT_TRUE(capture.contains("HULoadingClose"));
  main->doEnterGame();
  EXPECT_EQ(ksGameCount(), 1);
  ASSERT_NE(Main::baseCamera(), nullptr);
  EXPECT_EQ(Main::baseCamera()->backgroundColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(KSGame::Instance()->fontDict.front().second, "DM Serif Text");
}

TEST_F(MainTest, FinishingAHotUpdateRereadsTheVersionsEntersAndCloses) {
  // The package ships 1.2.1711008000, so the newer number can only come from reading this file
  // again after the launch.
  writeDoc("version.txt", "1.2.1712000000");
  main->FinishHotUpdate();
  EXPECT_EQ(GameVersion::state().LocalVersion, Version("1.2.1712000000"));
  EXPECT_EQ(ksGameCount(), 1);
  EXPECT_EQ(HULoading::state().ins, nullptr);
  EXPECT_EQ(testing::ShownScreens(), 0);
}

// The game is still absent after one frame and there after the second, so code that calls GotoGame
// cannot count on a game in the same frame or the next.
TEST_F(MainTest, GotoGameEntersTwoFramesLater) {
  Log::SetLogLevel(LogLevel::Debug);
  main->GotoGame();
  engine.Step(1.0 / 30);
  EXPECT_EQ(ksGameCount(), 0);
  engine.Step(1.0 / 30);
  EXPECT_EQ(ksGameCount(), 1);
  EXPECT_TRUE(capture.contains("gotoGame!!!!!!"));
}

// Calls Restart from inside a component's Update and notes at once whether the game is still
// there, which tells a deferred teardown from an immediate one.
class RestartFromCallback : public engine::Component {
 public:
  // Empty until Restart has been called, then whether the game outlived the call. It also serves
  // as the guard that keeps later frames from restarting again.
  std::optional<bool> gameAliveAfterCall;

 protected:
  void Update() override {
    if (gameAliveAfterCall) return;
    Main::Instance()->Restart();
    gameAliveAfterCall = KSGame::Instance() != nullptr;
  }
};

// Follows a restart through three moments: the frame that asks for it, where the game stays; the
// next frame, which stops and starts again; and one second later, when the update check runs. What
// the restart must change is set up beforehand: a running routine, an open screen, another stored
// language and marked resources.
TEST_F(MainTest, RestartReturnsAtOnceAndTearsDownOnALaterFrame) {
  Log::SetLogLevel(LogLevel::Debug);
  main->doEnterGame();
  int alive = 0;
  // Lives in the coroutine's frame, so the count falls back to 0 only when that frame is
  // destroyed, not when the routine merely stops being resumed.
  struct Probe {
    int& count;
    explicit Probe(int& c) : count(c) { ++count; }
    ~Probe() { --count; }
  };
  // The counter is passed as a parameter and not captured: captures live in the lambda object,
  // which is gone after this statement, while parameters are kept in the coroutine's frame.
  main->StartCoroutine([](int& counter) -> engine::Routine {
    Probe probe(counter);
    for (;;) co_await engine::NextFrame();
  }(alive));
  auto* caller = engine::GameObject::Create("Caller")->AddComponent<RestartFromCallback>();
  // Entering the game closed the screen, so it is opened again to give the restart one to close.
  HULoading::Open();
  // Storing the language does not change the one in use, as the next line shows; the stop has to
  // choose it anew.
  store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "fr");
  ASSERT_EQ(LoadingTip::GetLan(), "en");
  markResources();
  engine.Step(1.0 / 30);  // the caller starts and its first Update calls Restart
  ASSERT_TRUE(caller->gameAliveAfterCall.has_value());
  EXPECT_TRUE(*caller->gameAliveAfterCall) << "the teardown must not run inside the caller";
  EXPECT_EQ(ksGameCount(), 1);

  // Stop and start again both happen in this frame: time was frozen and is back at 1, while the
  // camera keeps the black the stop gave it.
  engine.Step(1.0 / 30);
  EXPECT_EQ(ksGameCount(), 0);
  EXPECT_EQ(alive, 0) << "routines on Main are stopped";
  EXPECT_TRUE(Main::Restarted());
  EXPECT_TRUE(main->isRestart);
  EXPECT_EQ(engine.time().timeScale(), 1.0);
  EXPECT_EQ(Main::baseCamera()->backgroundColor, glm::vec4(0, 0, 0, 1));
  EXPECT_TRUE(capture.contains("doStartGame    ===========================True"));
  EXPECT_TRUE(capture.contains("进入重启环节"));
  EXPECT_EQ(HULoading::state().ins, nullptr) << "starting again closes the loading screen";
  EXPECT_EQ(LoadingTip::GetLan(), "fr") << "stopping the game service chose the language again";
  EXPECT_TRUE(resourcesReloaded());

  // The checks stand on both sides of the one-second delay: 0.9 is too early, and 0.9 + 0.2 = 1.1
  // is past it.
  engine.RunFor(0.9);
  EXPECT_TRUE(main->isRestart);
  EXPECT_EQ(HULoading::state().ins, nullptr);
  engine.RunFor(0.2);
  EXPECT_FALSE(main->isRestart) << "DelayCheckUpdate ran one second later";
  EXPECT_NE(HULoading::state().ins, nullptr) << "and its update check opened the screen again";
  EXPECT_TRUE(Main::Restarted()) << "and the process stays restarted";
}

TEST_F(MainTest, StartingWithoutAStopOnlyLogs) {
  Log::SetLogLevel(LogLevel::Debug);
  main->doEnterGame();
  // Drops the messages of the entry, so the list below must hold exactly the one line from
  // doStartGame.
  capture.clear();
  main->doStartGame();
  EXPECT_THAT(capture.texts(), ElementsAre("doStartGame    ===========================False"));
  EXPECT_EQ(ksGameCount(), 1);
  EXPECT_EQ(engine.time().timeScale(), 1.0);
}

TEST_F(MainTest, QuitStopsTheGameAndExitsThroughTheHostHook) {
  std::optional<int> exitStatus;
  // Stores the status instead of ending the test process. The hook refers to a local variable,
  // which is why the last line of the test replaces it.
  engine::Application::SetQuitHook([&](int status) { exitStatus = status; });
  main->doEnterGame();
  // A weak pointer lets the test see the old scene's object go without keeping it alive.
  std::weak_ptr<engine::GameObject> camera = engine::GameObject::Find("CameraGroup")->weak_from_this();
  GameClientServices::Quit();
  EXPECT_EQ(ksGameCount(), 0) << "the game service stops at once";
  EXPECT_FALSE(exitStatus.has_value());
  // The game has already stopped, but the exit waits until the quit scene has taken over, which
  // these two frames allow for.
  engine.RunFrames(2);
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "quit");
  EXPECT_TRUE(camera.expired()) << "the previous scene was unloaded";
  engine::Application::SetQuitHook([](int status) { std::exit(status); });
}

// The game's content for one test: Lua sources in the in-app folder, written at test time.
class InAppLua {
 public:
  // The process id and the test's name keep folders apart when tests run side by side. The old
  // content path is remembered before this folder takes its place.
  InAppLua()
      : root_(std::filesystem::temp_directory_path() /
              ("main_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(root_ / "Lua");
    writeAudioContent();
    previous_ = engine::Application::streamingAssetsPath();
    engine::Application::SetStreamingAssetsPath(root_);
  }
  ~InAppLua() {
    // The path goes back first, so that it never names a folder already removed.
    engine::Application::SetStreamingAssetsPath(previous_);
    std::filesystem::remove_all(root_);
  }
  // A copy would remove the folder and reset the path a second time, while the other object still
  // relies on them.
  InAppLua(const InAppLua&) = delete;
  InAppLua& operator=(const InAppLua&) = delete;

  // What a game's content carries for its audio: the start-up settings and the bank they name.
  void writeAudioContent() const {
    const auto banks = root_ / "Bundles/Android/SoundBanks";
    std::filesystem::create_directories(banks);
    std::ofstream(banks / "AudioInitSettings.json") << R"({"init_bank": "Init"})";
    std::ofstream(banks / "AudioInitSettings_Android.json") << "{}";
    std::ofstream(banks / "Init.json") << R"({"name": "Init"})";
  }

  void Write(const std::string& module, const std::string& source) const {
    // A module name may hold slashes: "Game/Hud" becomes Lua/Game/Hud.lua, with its folder made on
    // the way. A module written twice keeps the later source.
    const auto path = root_ / "Lua" / (module + ".lua");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << source;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// The entry table is a snapshot of the moment Init runs and does not follow later changes, whereas
// frames and received are updated by callbacks. Tests read these globals to see what has reached
// Lua.
constexpr const char* kInit = R"(
  entry = { restarted = Client.Main.Restarted(), game = not Client.IsNull(Client.KSGame.Instance),
            restarting = Client.Main.Instance.isRestart }
  frames = 0
  function OnUpdate() frames = frames + 1 end
  Client.LuaBehaviour.AddLuaComponent(Client.GameObject.Find("Main"), "Game/Hud")
  Client.XLuaEvent.AddNotOnceEvent("SDK", function(json) received = json end)
)";

// Both hooks write the same global, so its value names the last one that ran.
constexpr const char* kHud = R"(
  return { New = function(behaviour)
    return { Awake = function() hud = "awake" end, Start = function() hud = "started" end }
  end }
)";

template <typename T>
T LuaGlobal(const std::string& expression) {
  // Turns the expression into a chunk and takes its first result; at() throws when there is none.
  // A compound condition works too, which lets one check cover several globals.
  return XLuaMgr::Instance().Env().DoString("return " + expression).at(0).As<T>();
}

// The game quits from its own frame: the game component that is calling Lua is destroyed by the
// stop, and the process ends once the game's scene is unloaded.
TEST_F(MainTest, LuaQuitsTheGameFromItsFrame) {
  InAppLua content;
  content.Write("Init", "function OnUpdate() Client.FUIUtils.QuitGame() end");
  std::optional<int> exitStatus;
  engine::Application::SetQuitHook([&](int status) { exitStatus = status; });
  main->doEnterGame();
  // One frame more than the quit test steps, because here the quit is asked for by Lua's OnUpdate
  // during a frame.
  engine.RunFrames(3);
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(ksGameCount(), 0);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "quit");
  engine::Application::SetQuitHook([](int status) { std::exit(status); });
}

TEST_F(MainTest, EnteringTheGameRunsLuaInitWhichDrivesTheFramework) {
  InAppLua content;
  content.Write("Init", kInit);
  content.Write("Game/Hud", kHud);
  // Limits the error check below to what entering the game logs.
  capture.clear();
  main->doEnterGame();
  for (const auto& entry : capture.entries()) EXPECT_NE(entry.kind, log::LogKind::Error) << entry.text;
  EXPECT_TRUE(LuaGlobal<bool>("entry.game and not entry.restarting"));
  // Awake has run by the time doEnterGame returns, whereas Start waits for the next frame.
  EXPECT_EQ(LuaGlobal<std::string>("hud"), "awake");

  engine.Step(1.0 / 30);
  EXPECT_EQ(LuaGlobal<std::string>("hud"), "started");
  EXPECT_EQ(LuaGlobal<int>("frames"), 1) << "KSGame calls Lua's OnUpdate each frame";

  // An event raised on another thread is held back until a frame runs. The join proves the call is
  // over while Lua has still seen nothing; the next step delivers it.
  std::thread sdk([] { XLuaEvent::CallEvent("SDK", {std::string(R"({"event_name":"login"})")}); });
  sdk.join();
  EXPECT_TRUE(LuaGlobal<bool>("received == nil"));
  engine.Step(1.0 / 30);
  EXPECT_EQ(LuaGlobal<std::string>("received"), R"({"event_name":"login"})");
}

// Scripts place things relative to the game's own transform, positions as {x, y, z} tables.
TEST_F(MainTest, LuaReachesTheGamesTransform) {
  InAppLua content;
  content.Write("Init", R"(
    local transform = Client.KSGame.Instance.KSGmaeTransform
    owner = transform.gameObject == Client.GameObject.Find("Main")
    rootless = transform.parent == nil
    transform.localPosition = { x = 1, y = 2, z = 3 }
    height = transform.position.y
    itself = transform:Find("") == transform
    badPosition = pcall(function() transform.localPosition = { x = 1 } end)
  )");
  main->doEnterGame();
  // With no parent, the world height equals the local y of 2. The last assignment lacks y and z,
  // so it must raise an error and pcall returns false.
  EXPECT_TRUE(LuaGlobal<bool>("owner and rootless and height == 2 and itself and not badPosition"));
  EXPECT_EQ(KSGame::Instance()->transform().localPosition, glm::vec3(1, 2, 3));
}

TEST_F(MainTest, ARestartGivesLuaAFreshEnvironmentWithoutTheOldHandlers) {
  InAppLua content;
  content.Write("Init", kInit);
  content.Write("Game/Hud", kHud);
  content.Write(NetworkManager::kNetworkModule, "return { OnSocket = function() end, OnConnect = function() end }");
  gameserver::GameServer server;
  // The script below uses the manager's Instance, so it has to exist before that runs.
  NetworkManager::EnsureCreated();
  main->doEnterGame();
  // Sits on an object apart from Main, so the restart has two Lua behaviours to remove: this one
  // and the one Init adds.
  main->luaBehaviour = engine::GameObject::Create("SceneHud")->AddComponent<LuaBehaviour>()->weak<LuaBehaviour>();
  engine.Step(1.0 / 30);
  // The server's port is known only at run time, so it reaches the script as a global.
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
  // Accepts either outcome: the behaviour's memory is gone, or something still holds it but it is
  // marked destroyed.
  EXPECT_TRUE(main->luaBehaviour.expired() || main->luaBehaviour.lock()->isDestroyed());
  EXPECT_TRUE(XLuaMgr::Instance().HasEnv());
  // Init has not run in the new environment yet, so entry is missing along with the global set
  // above.
  EXPECT_TRUE(LuaGlobal<bool>("leftover == nil and entry == nil")) << "a new environment";
  XLuaMgr::Instance().DoString("received = nil");
  XLuaEvent::CallEvent("SDK", {std::string("{}")});
  EXPECT_TRUE(LuaGlobal<bool>("received == nil")) << "the old handlers are gone";

  // Entering runs Init again. Less than a second has passed since the restart, so isRestart is
  // still true and the snapshot records it.
  main->doEnterGame();
  EXPECT_TRUE(LuaGlobal<bool>("entry.restarted and entry.restarting"));
}

}  // namespace
}  // namespace ashen
