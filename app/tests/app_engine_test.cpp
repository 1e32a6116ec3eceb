/*
 * Drives the start-up host, the singleton component base and the in-place restart on a live
 * engine, moving time forward by hand with Step and RunFrames. The fakes write "begin" and "end"
 * around one awaited frame into a shared Recorder, so the order of its strings shows whether one
 * routine finished before the next began. An error raised inside a frame does not reach the test
 * as an exception, so those cases look in the captured log instead. The restart test loads the
 * real game scene and compares static state before and after the old Main is replaced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/app_engine.h"
#include "base/debuger.h"
#include "app/game_restart.h"
#include "app/game_scene.h"
#include "app/ks_game.h"
#include "app/main.h"
#include "base/mono_singleton.h"
#include "hotupdate/game_version.h"
#include "lua/x_lua_mgr.h"
#include "net/network_manager.h"
#include "platform/codec/bytes.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resource/asset_bundle_manager.h"
#include "resource/res_mgr.h"
#include "tests/support/log_capture.h"
#include "tools/gameserver/game_server.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Recorder {
  std::vector<std::string> calls;
};

class Entry : public IAppEntry {
 public:
  explicit Entry(Recorder& recorder) : recorder_(recorder) {}
  engine::Routine OnBeforeInit() override { return record("OnBeforeInit"); }
  engine::Routine OnGameStart() override { return record("OnGameStart"); }

 private:
  // The name is taken by value because the routine outlives the call: a reference to the caller's
  // temporary string would dangle once the routine resumes after NextFrame.
  engine::Routine record(std::string name) {
    recorder_.calls.push_back(name + " begin");
    co_await engine::NextFrame();
    recorder_.calls.push_back(name + " end");
  }
  Recorder& recorder_;
};

class Module : public IModuleInitable {
 public:
  Module(Recorder& recorder, std::string name, bool fails = false)
      : recorder_(recorder), name_(std::move(name)), fails_(fails) {}
  engine::Routine Init() override {
    recorder_.calls.push_back(name_ + " begin");
    co_await engine::NextFrame();
    // The throw comes after the awaited frame, so the failure surfaces in a resumed routine and
    // not in the call that started it. The trace then holds "A begin" without "A end".
    if (fails_) throw std::runtime_error(name_ + " failed");
    recorder_.calls.push_back(name_ + " end");
  }
  double InitProgress() const override { return 0; }

 private:
  Recorder& recorder_;
  std::string name_;
  bool fails_;
};

struct AppEngineTest : ::testing::Test {
  // The local handle ends with this call while the tests keep using the returned host, so they
  // rely on the engine to keep the object alive.
  AppEngine* makeHost(std::shared_ptr<IAppEntry> entry, std::vector<std::shared_ptr<IModuleInitable>> modules) {
    auto object = engine::GameObject::Create("Host");
    return AppEngine::New(object.get(), std::move(entry), std::make_shared<AppEngine::ModuleList>(std::move(modules)));
  }
  // Declared before the engine, so it is built first and destroyed last and also catches what the
  // engine logs while it is torn down.
  testing::LogCapture capture;
  engine::Engine engine;
  Recorder recorder;
};

TEST_F(AppEngineTest, RunsEntryHooksAndModulesOneAfterAnother) {
  auto* host = makeHost(std::make_shared<Entry>(recorder),
                        {std::make_shared<Module>(recorder, "A"), std::make_shared<Module>(recorder, "B")});
  engine.RunFrames(10);
  EXPECT_THAT(recorder.calls, ElementsAre("OnBeforeInit begin", "OnBeforeInit end", "A begin", "A end", "B begin",
                                          "B end", "OnGameStart begin", "OnGameStart end"));
  EXPECT_TRUE(host->IsInited);
  EXPECT_EQ(AppEngine::EngineInstance(), host);
}

TEST_F(AppEngineTest, WithoutEntryRunsOnlyModulesAndAnEmptyListInitsAfterOneFrame) {
  auto* withModules = makeHost(nullptr, {std::make_shared<Module>(recorder, "A")});
  engine.RunFrames(3);
  EXPECT_THAT(recorder.calls, ElementsAre("A begin", "A end"));
  EXPECT_TRUE(withModules->IsInited);

  // The first host is still alive here, so the second one logs the duplicate message, yet it still
  // initialises on its own.
  auto* empty = makeHost(nullptr, {});
  EXPECT_TRUE(capture.contains("Duplicated Instance Engine!!!"));
  EXPECT_FALSE(empty->IsInited);
  engine.Step(1.0 / 30);
  EXPECT_TRUE(empty->IsInited);
}

// One failure stops the whole chain: B never begins, OnGameStart is not called and IsInited stays
// false, while RunFrames itself returns normally.
TEST_F(AppEngineTest, AFailingModuleEndsTheInitialisation) {
  auto* host = makeHost(std::make_shared<Entry>(recorder),
                        {std::make_shared<Module>(recorder, "A", true), std::make_shared<Module>(recorder, "B")});
  engine.RunFrames(10);
  EXPECT_THAT(recorder.calls, ElementsAre("OnBeforeInit begin", "OnBeforeInit end", "A begin"));
  EXPECT_FALSE(host->IsInited);
  EXPECT_TRUE(capture.contains("A failed"));
}

TEST_F(AppEngineTest, NewAssertsItsArgumentsAndStartAssertsItWasMadeByNew) {
  EXPECT_THROW(AppEngine::New(nullptr, nullptr, std::make_shared<AppEngine::ModuleList>()), AssertException);
  EXPECT_THROW(AppEngine::New(engine::GameObject::Create("X").get(), nullptr, nullptr), AssertException);
  // The two failed calls above may have logged the same text; without this the last check could
  // pass on their messages.
  capture.clear();
  // Adding the component directly bypasses New, so the assertion fires during the frame and shows
  // only in the log.
  engine::GameObject::Create("Direct")->AddComponent<AppEngine>();
  engine.Step(1.0 / 30);
  EXPECT_TRUE(capture.contains("Assert Failed! "));
}

class Lonely : public MonoSingleton<Lonely> {};

TEST(MonoSingleton, CreatesExactlyOneObjectAndRecreatesAfterDestruction) {
  engine::Engine engine;
  Lonely* first = Lonely::Instance();
  EXPECT_EQ(Lonely::Instance(), first);
  EXPECT_EQ(first->gameObject().name(), "MonoSingleton");
  int objects = 0;
  for (const auto& root : engine.scenes().activeScene()->rootObjects()) objects += root->name() == "MonoSingleton";
  EXPECT_EQ(objects, 1);

  engine::GameObject::DestroyImmediate(&first->gameObject());
  // The new pointer is not compared with the old one, since a freed address may be handed out
  // again.
  Lonely* second = Lonely::Instance();
  EXPECT_NE(second, nullptr);
  EXPECT_FALSE(second->isDestroyed());
}

TEST(MonoSingleton, FindsOneAlreadyInTheScene) {
  engine::Engine engine;
  auto* placed = engine::GameObject::Create("Placed")->AddComponent<Lonely>();
  EXPECT_EQ(Lonely::Instance(), placed);
}

TEST(GameRestart, ReloadsTheFirstSceneAndRemovesTheOldMain) {
  testing::LogCapture capture;
  gameserver::GameServer server;
  engine::Engine engine;
  RegisterGameScene();
  engine.scenes().LoadScene("Game");
  engine.Step(1.0 / 30);
  // Serves just the network module, with an empty OnConnect; other module names get nullopt.
  XLuaMgr::SetLuaSource([](const std::string& name) -> std::optional<codec::Bytes> {
    if (name != NetworkManager::kNetworkModule) return std::nullopt;
    return codec::ToBytes("return { OnConnect = function() end }");
  });
  Main* oldMain = Main::Instance();
  oldMain->doEnterGame();
  NetworkManager::EnsureCreated()->ConnectServer("127.0.0.1", server.Port());
  std::weak_ptr<engine::GameObject> oldObject = oldMain->gameObject().weak_from_this();
  // This marker and the two values below differ from what a fresh launch holds, so anything
  // carried over the restart shows up in the checks at the end.
  ResMgr::assetBundleManager()->RetainBundle("marker", nullptr);
  GameVersion::state().BackgroundPreVersion = Version("1.2.1712000000");
  ResMgr::state().NeedDisposeLua = false;
  oldMain->gameObject().AddComponent<GameRestart>();

  engine.RunFrames(3);
  EXPECT_TRUE(oldObject.expired());
  ASSERT_NE(Main::Instance(), nullptr);
  EXPECT_NE(Main::Instance(), oldMain);
  EXPECT_EQ(KSGame::Instance(), nullptr);
  EXPECT_NE(engine::GameObject::Find("CameraGroup/BaseCamera"), nullptr);
  // Disposed with the old game; the new Main's launch initialised them again, and the old
  // Main's destruction left them alone.
  ASSERT_NE(ResMgr::assetBundleManager(), nullptr);
  EXPECT_FALSE(ResMgr::assetBundleManager()->bundleRefs().contains("marker"));
  // The new Main runs on state of its own, as a fresh launch does.
  EXPECT_EQ(GameVersion::state().BackgroundPreVersion, Version());
  EXPECT_TRUE(ResMgr::state().NeedDisposeLua);
  XLuaMgr::Instance().DisposeEnv();
  EXPECT_FALSE(XLuaMgr::Instance().HasEnv()) << "the network manager let go of its Lua functions";
  // The source is static, so it is emptied to keep this script out of later tests in the same
  // process.
  XLuaMgr::SetLuaSource({});
}

}  // namespace
}  // namespace ashen
