// The demo content as the demo driver builds it, entered the way the launch enters the game:
// its Lua "Init" runs the game from the packed package or from the newer content, with the
// protocol schema compiled by the build, and the Lua side's messages are what the demo's game
// server reads.
#include "tools/demo/demo_content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_scene.h"
#include "app/main.h"
#include "demo.pb.h"
#include "lua/lua_animation_event.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "resource/resource_module.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

template <typename T>
T LuaValue(const std::string& expression) {
  return XLuaMgr::Instance().Env().DoString("return " + expression).at(0).As<T>();
}

struct DemoContentTest : ::testing::Test {
  DemoContentTest()
      : root(fs::temp_directory_path() / ("demo_content_test_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        content(demo::ContentSources::Demo()) {
    fs::create_directories(root);
  }
  ~DemoContentTest() override {
    XLuaEvent::Clear();
    LuaAnimationEvent::Clear();
    XLuaMgr::Instance().DisposeEnv();
    fs::remove_all(root);
  }

  // The first scene on this content; the game is entered as the update check enters it.
  void LaunchAndEnter(const fs::path& inApp, const std::string& platform) {
    engine::Application::SetStreamingAssetsPath(inApp);
    engine::Application::SetPersistentDataPath(root / "documents");
    engine::Application::SetPlatformName(platform);
    ResourceModule::InitResourcePath();
    engine::Screen::SetSize(1080, 1920);
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    engine.Step(1.0 / 30);
    ASSERT_NE(Main::Instance(), nullptr);
    Main::Instance()->doEnterGame();
    engine.RunFrames(3);
  }

  void ExpectNoErrors() const {
    for (const auto& entry : capture.entries()) EXPECT_NE(entry.kind, log::LogKind::Error) << entry.text;
  }

  fs::path root;
  demo::DemoContent content;
  testing::LogCapture capture;
  engine::Engine engine;
};

TEST_F(DemoContentTest, ThePackedPackageRunsItsGameWithTheCompiledSchema) {
  const fs::path package = root / "demo.apk";
  const demo::ServerAddresses servers{
      .gate = "http://127.0.0.1:1", .hotupdate = "http://127.0.0.1:2", .gameServer = "127.0.0.1:3"};
  ASSERT_TRUE(content.PackInApp({.servers = servers}, package, root / "bundles"));
  LaunchAndEnter(package, "Android");
  ExpectNoErrors();
  EXPECT_GE(LuaValue<int>("package.loaded['Game/Game'].frames"), 3) << "the game loop runs on OnUpdate";
  EXPECT_EQ(LuaValue<std::string>("Client.GateConfig.GetValue('GameServer')"), "127.0.0.1:3");
  EXPECT_TRUE(LuaValue<bool>("require('pb').type('.demo.LoginRequest') ~= nil"));

  // What the Lua game sends is what the game server decodes.
  const auto payload = LuaValue<std::string>(
      "package.loaded['Game/Protocol'].Encode(1001, { account = 'demo', content_version = '1.0.1766400000' })");
  ::demo::LoginRequest request;
  ASSERT_TRUE(request.ParseFromString(payload));
  EXPECT_EQ(request.account(), "demo");
  EXPECT_EQ(request.content_version(), "1.0.1766400000");
}

TEST_F(DemoContentTest, TheNewerContentIsServedWithItsListAndChangedText) {
  ASSERT_TRUE(content.ServeNewer(root / "served", root / "served-bundles"));
  const fs::path folder = root / "served/1.0/Bundles/Android";
  EXPECT_TRUE(fs::exists(folder / "version_list.1.0.1766486400"));
  bool changedText = false;
  for (const auto& entry : fs::directory_iterator(folder / "Text")) {
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    changedText = changedText || text.find("the hot update brought") != std::string::npos;
  }
  EXPECT_TRUE(changedText) << "the served welcome text is the newer one";
}

}  // namespace
}  // namespace ashen
