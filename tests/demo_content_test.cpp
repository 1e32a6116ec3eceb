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
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/tests/render_test_support.h"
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

// The Lua game's world map as the main camera sees it, a tile's centre found through the map's
// own transform: the ground's texture in the player's clear land, the fog over unexplored land.
TEST_F(DemoContentTest, ThePackedGameDrawsItsWorldMapWithGroundFogAndBorders) {
  ASHEN_SKIP_WITHOUT_GL();
  const fs::path package = root / "demo.apk";
  ASSERT_TRUE(content.PackInApp({.servers = {.gate = "http://127.0.0.1:1", .hotupdate = "http://127.0.0.1:2"}},
                                package, root / "bundles"));
  LaunchAndEnter(package, "Android");
  ExpectNoErrors();
  engine::GameObject* map = engine::GameObject::Find("WorldMap");
  render::Camera* camera = render::Camera::main();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(camera, nullptr);
  camera->targetTexture = std::make_shared<render::RenderTexture>(270, 480, 24);
  render::FrameRenderer frame;
  frame.RenderFrame();
  const render::testing::ReadBack pixels(*camera->targetTexture);
  pixels.KeepAsPng(*camera->targetTexture, "demo_world_map");

  const auto tileCentre = [&](float x, float y) {
    const float tile = LuaValue<float>("Client.TerritoryGen.tileLen");
    const glm::vec4 world = map->transform().localToWorldMatrix() * glm::vec4((x + 0.5f) * tile, 0, (y + 0.5f) * tile, 1);
    const glm::vec3 screen = camera->WorldToScreenPoint(glm::vec3(world));
    return pixels.At(static_cast<int>(screen.x), pixels.height() - 1 - static_cast<int>(screen.y));
  };
  const glm::vec4 clear = tileCentre(3, 3);
  const glm::vec4 fogged = tileCentre(9, 8);
  EXPECT_FALSE(render::testing::ColorNear(clear, {1, 1, 1, 1}, 0.1f)) << "the ground's texture, not a blank";
  EXPECT_FALSE(render::testing::ColorNear(clear, {1, 0, 1, 1}, 0.1f)) << "the ground's shader is found";
  EXPECT_GT(clear.r + clear.g + clear.b, 0.45f) << "a clear cell shows the ground";
  EXPECT_LT(fogged.r + fogged.g + fogged.b, 0.7f) << "a fogged cell is dark";
  EXPECT_GT(fogged.b, fogged.r) << "under the fog's blue-grey";
  camera->targetTexture = nullptr;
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
