// A client launched the way the player launches it, in one process: the update check against a
// local gate, Lua scripts and assets read from packed bundles, a game-server connection. Tests of
// whole flows that Lua drives inside the running client start from here.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/game_scene.h"
#include "app/ks_game.h"
#include "app/main.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_flow.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "lua/lua_animation_event.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "net/network_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/store/player_prefs.h"
#include "platform/web/web_client.h"
#include "resource/res_mgr.h"
#include "resource/tests/bundle_manager_fixture.h"
#include "tests/support/content_fixture.h"
#include "tools/gameserver/game_server.h"
#include "tools/packer/bundle_packer.h"
#include "tools/servers/gate_server.h"

namespace ashen::testing {

inline constexpr const char* kVersion = "1.0.1766400000";
inline constexpr const char* kNoUpdate = R"({"UpdateType":"0","target":"1.0.1766400000","isWhiteDevice":"false"})";
inline constexpr const char* kHud = "Prefabs/Hud.prefab";
inline constexpr double kFrame = 1.0 / 30;

// The game's entry module: it notes what it finds of an earlier world, leaves a global of its
// own, counts frames and connects to the game server. A frame after the test sets
// `restartNow`, it asks Main for the restart from inside its frame callback.
inline std::string InitScript(std::uint16_t gameServerPort) {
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

inline constexpr const char* kNetworkScript = R"(
  return {
    OnConnect = function() connected = true end,
    OnSocket = function() received = (received or 0) + 1 end,
  }
)";

class ClientFlowTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    ASSERT_TRUE(gate.Start());
    gate.Script({{.status = 200, .body = kNoUpdate}});
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    ResetLoadingScreen();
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
    ResetLoadingScreen();
    ResMgr::DisposeAll();
    GameVersion::Routines() = savedRoutines;
    GateConfig::Reset();
    ContentTest::TearDown();
  }

  // The package: its version, the gate's address, and bundles packed from a source tree that
  // holds the Lua scripts and a prefab whose material lies in a bundle of its own.
  ContentFiles packageFiles() {
    const std::filesystem::path source = root_ / "bundle-source/Assets/BundleResources";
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

    ContentFiles files = PackedFiles(root_ / "packed/Bundles/Android", "Android");
    files["version.txt"] = kVersion;
    files["stage"] = "Develop";
    files["config.json"] = R"({"Develop": {"Gate": ")" + gate.url() + R"(", "BackupGates": []}})";
    return files;
  }

  static void writeSource(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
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

  gameserver::GameServer gameServer;
  tools::GateServer gate;
  engine::Engine engine;
  Main* main = nullptr;
  GameVersion::HotUpdateRoutines savedRoutines = GameVersion::Routines();
};

}  // namespace ashen::testing
