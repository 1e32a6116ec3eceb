// The background downloads as the scripts drive them: a task table given to ResMgr, ordered and
// started from Lua, its callbacks and the speed event heard by Lua, against the local file server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/client_lua_classes.h"
#include "hotupdate/background/download_manager.h"
#include "hotupdate/tests/hot_update_fixture.h"
#include "hotupdate/update_host.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;

struct TestMain final : UpdateHost {
  void GotoGame() override {}
  void doEnterGame() override {}
  void FinishHotUpdate() override {}
};

class BackgroundDownloadLuaTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    UpdateHost::SetCurrent(object->AddComponent<TestMain>());
    ResMgr::state().downloadSettings.networkReachable = [] { return true; };
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
    lua().Env().Globals().Set("host", server->url());
    // A task table as the scripts make one; what the manager says back is recorded in Lua.
    lua().DoString(R"(
      results, fractions, speeds = {}, {}, {}
      function Task(name, size, md5, attempts)
        return {
          saveName = "dynamic/" .. name, bundleName = "bundle-" .. name, resUrl = host .. "/files/" .. name,
          md5 = md5, totalSize = size, errorCount = attempts,
          callback = function(success) results[#results + 1] = name .. ":" .. tostring(success) end,
          process = function(bundle, fraction) fractions[#fractions + 1] = string.format("%s %.4f", bundle, fraction) end,
        }
      end
      Client.XLuaEvent.AddNotOnceEvent("DownSpeedEvent", function(text) speeds[#speeds + 1] = text end)
      Client.ResMgr.InitDownTask()
      Client.ResMgr.SetTaskCore(1, 1)
    )");
  }

  void TearDown() override {
    lua().DoString("Client.ResMgr.ClearDownloadMgr()");
    XLuaEvent::Clear();
    lua().DisposeEnv();
    EXPECT_FALSE(lua().HasEnv()) << "a Lua function is still referenced from C++";
    UpdateHost::SetCurrent(nullptr);
    HotUpdateTest::TearDown();
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }

  void serve(const std::string& name, const std::string& body) {
    const auto file = root_ / "served/files" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
  }

  // Frames of `frameSeconds` until Lua has heard a result or `seconds` have passed; waits on
  // the transfers in flight between them, so nothing sleeps.
  void stepUntilResult(double frameSeconds, double seconds = 60) {
    for (double elapsed = 0; elapsed < seconds && eval<int>("#results") == 0; elapsed += frameSeconds) {
      engine.Step(frameSeconds);
      if (engine.web().inFlightCount() > 0) engine.web().WaitForCompletion(std::chrono::milliseconds(20));
    }
  }
};

// 1 KiB buffers make 64 notifications of a 64 KiB body: the 16th, 31st, 46th, 61st and the last
// reach Lua. The server sends 4 KiB every 100 ms and each frame is a quarter of a second, so the
// body takes several seconds of frames and the speed text comes more than once.
TEST_F(BackgroundDownloadLuaTest, AScriptsTaskArrivesWithProgressAndTheSpeedEvent) {
  const std::string body(64 * 1024, 'd');
  serve("effect.ab", body);
  server->SetFault("/files/effect.ab", {.trickleBytes = 4 * 1024, .trickleInterval = std::chrono::milliseconds(100)});
  lua().Env().Globals().Set("md5", md5(body));
  lua().DoString(R"(
    Client.ResMgr.TaskEnqueue(Task("effect.ab", 65536, md5, 1))
    Client.ResMgr.TaskUpdateOrder("dynamic/effect.ab", 3, false)
    Client.ResMgr.ReStartDown()
  )");
  stepUntilResult(0.25);
  engine.RunFrames(4);
  EXPECT_THAT(eval<std::vector<std::string>>("results"), ElementsAre("effect.ab:true"));
  EXPECT_THAT(eval<std::vector<std::string>>("fractions"),
              ElementsAre("bundle-effect.ab 0.2500", "bundle-effect.ab 0.4844", "bundle-effect.ab 0.7188",
                          "bundle-effect.ab 0.9531", "bundle-effect.ab 1.0000"));
  EXPECT_EQ(readDoc("dynamic/effect.ab"), body);
  const auto speeds = eval<std::vector<std::string>>("speeds");
  EXPECT_GE(speeds.size(), 2u);
  for (const std::string& speed : speeds) EXPECT_THAT(speed, ::testing::MatchesRegex("[0-9]+\\.[0-9]K/s"));
  EXPECT_EQ(ResMgr::downloadManager()->queuedCount(), 0u);
}

// The table's MD5 and allowed attempts are read: a body that does not match fails both attempts,
// and Lua hears false once.
TEST_F(BackgroundDownloadLuaTest, AScriptsTaskWithAWrongDigestFailsOnceItsAttemptsAreUsed) {
  serve("icon.ab", "the served body");
  lua().DoString(R"(
    Client.ResMgr.TaskEnqueue(Task("icon.ab", 15, Client.Util.md5str("another body"), 2))
    Client.ResMgr.TaskUpdateOrder("dynamic/icon.ab", 1, false)
    Client.ResMgr.ReStartDown()
  )");
  stepUntilResult(kFrame);
  engine.RunFrames(4);
  EXPECT_THAT(eval<std::vector<std::string>>("results"), ElementsAre("icon.ab:false"));
  EXPECT_EQ(server->requestCount("/files/icon.ab"), 2u);
  EXPECT_FALSE(docExists("dynamic/icon.ab"));
}

}  // namespace
}  // namespace ashen
