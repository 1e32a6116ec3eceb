// The hot-update classes as the scripts use them: versions compared in Lua, the update state
// written from Lua, downloaders made, started and followed from Lua, and the package-change check
// run by Lua against the real folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/client_lua_classes.h"
#include "app/main.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/game_version.h"
#include "hotupdate/tests/hot_update_fixture.h"
#include "lua/x_lua_mgr.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Main as the host of the routines Lua starts, without the launch it would run.
class RoutineHostMain final : public Main {
 protected:
  void Start() override {}
  void OnDestroy() override {}
};

class HotUpdateLuaTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    main = object->AddComponent<RoutineHostMain>();
    Main::SetInstance(main);
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
    // Builds listed entries the way the scripts do.
    lua().DoString(R"(
      function Entry(host, name, text)
        local file = Client.FileVersion.New()
        file.Name = name
        file.MD5 = Client.Util.md5str(text)
        file.Url = host .. "/Bundles/Android/" .. name .. "." .. file.MD5
        file.Size = #text
        return file
      end
      arrived = {}
      function OnArrived(name) arrived[#arrived + 1] = name end
    )");
  }

  void TearDown() override {
    main->StopAllCoroutines();
    lua().DisposeEnv();
    EXPECT_FALSE(lua().HasEnv()) << "a Lua function is still referenced from C++";
    Main::SetInstance(nullptr);
    HotUpdateTest::TearDown();
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }

  // Frames until `done`, waiting on transfers in flight between them; false when time ran out.
  bool stepUntil(const std::function<bool()>& done, double seconds = 30) {
    for (double elapsed = 0; elapsed < seconds && !done(); elapsed += kFrame) {
      engine.Step(kFrame);
      if (!done() && engine.web().inFlightCount() > 0) engine.web().WaitForCompletion(std::chrono::milliseconds(100));
    }
    return done();
  }

  void publishAt(const Files& files) {
    publish("1.3.1712000000", files);
    lua().Env().Globals().Set("host", hostUrl());
  }

  RoutineHostMain* main = nullptr;
};

TEST_F(HotUpdateLuaTest, VersionsCompareByTheirNumbersInLua) {
  struct Case {
    const char* expression;
    bool expected;
  };
  const Case cases[] = {
      {"V('1.2.9') < V('1.2.10')", true},
      {"V('2.0.0') > V('1.9.9')", true},
      {"V('1.2') == V('1.2.0')", true},
      {"V('01.2.3') == V('1.2.3')", true},
      {"V('1.2.3') <= V('1.2.3')", true},
      {"V('1.2.4') <= V('1.2.3')", false},
      {"V('1.2.3') == Client.FileVersion.New()", false},
      {"V().isZero and V():isZero() and V().String == '0.0.0'", true},
      {"Client.Version.NullVersion == V('0.0.0')", true},
  };
  lua().DoString("V = Client.Version.New");
  for (const Case& c : cases) EXPECT_EQ(eval<bool>(c.expression), c.expected) << c.expression;
}

TEST_F(HotUpdateLuaTest, ScriptsWriteTheUpdateStateAsNumbersAndVersions) {
  lua().DoString(R"(
    Client.GameVersion.UpdateType = Client.UpdateType.HotUpdate
    Client.GameVersion.RemoteVersion = Client.Version.New("1.3.1712000000")
  )");
  EXPECT_EQ(GameVersion::state().UpdateType, UpdateType::HotUpdate);
  ASSERT_TRUE(GameVersion::state().RemoteVersion);
  EXPECT_EQ(GameVersion::state().RemoteVersion->Fix, 1712000000);
  EXPECT_TRUE(eval<bool>("Client.GameVersion.UpdateType == 3 and Client.GameVersion.RemoteVersion.Sub == 3"));
  EXPECT_FALSE(eval<bool>("pcall(function() Client.UpdateType.HotUpdate = 4 end)"));
}

TEST_F(HotUpdateLuaTest, AOneShotRunReportsEveryFileToLua) {
  publishAt({{"a", "alpha"}, {"b", "bravo"}});
  lua().DoString(R"(
    progressCalls = 0
    downloader = Client.Downloader.New(5, { Entry(host, "a", "alpha"), Entry(host, "b", "bravo") }, function(d)
      progressCalls = progressCalls + 1
      lastFinishedSize = d.FinishedSize
    end, "")
    downloader:OnFileDowloaded(OnArrived)
    downloader:Start(false)
  )");
  ASSERT_TRUE(stepUntil([this] { return docExists("Bundles/Android/b") && docExists("Bundles/Android/a"); }));
  EXPECT_THAT(eval<std::vector<std::string>>("arrived"), UnorderedElementsAre("a", "b"));
  EXPECT_TRUE(eval<bool>("downloader.FinishedCount == 2 and downloader.TotalCount == 2 and progressCalls > 0"));
  EXPECT_EQ(eval<std::int64_t>("lastFinishedSize"), 10);
  EXPECT_EQ(readDoc("Bundles/Android/b"), "bravo");
}

// A daemon Lua started runs on after the scripts drop it, holding Lua's callback; a restart
// stops it, with a transfer in flight, and lets go of the callback, so the Lua environment can be
// rebuilt.
TEST_F(HotUpdateLuaTest, ADaemonFromLuaTakesFilesAddedLaterAndLetsGoOfLuaWhenStopped) {
  publishAt({{"a", "alpha"}, {"b", "bravo"}});
  lua().DoString(R"(
    daemon = Client.Downloader.New(5, "")
    daemon:OnFileDowloaded(OnArrived)
    daemon:Start(true)
    daemon:AddTask(Entry(host, "a", "alpha"))
  )");
  ASSERT_TRUE(stepUntil([this] { return eval<int>("#arrived") == 1; }));
  EXPECT_EQ(readDoc("Bundles/Android/a"), "alpha");
  EXPECT_TRUE(eval<bool>("daemon.FinishedCount == 1"));

  lua().DoString(R"(
    daemon:AddTask(Entry(host, "b", "bravo"))
    daemon = nil
    collectgarbage()
  )");
  ASSERT_TRUE(stepUntil([this] { return engine.web().inFlightCount() > 0; }));
  EXPECT_FALSE(lua().Env().LiveCallables().empty());
  main->StopAllCoroutines();
  EXPECT_THAT(lua().Env().LiveCallables(), ::testing::IsEmpty());
}

TEST_F(HotUpdateLuaTest, ScriptsReadTheQueueInStartOrderAndReplaceIt) {
  lua().DoString(R"(
    queued = Client.Downloader.New(5, "")
    for _, priority in ipairs({ 2, 0, 1 }) do
      local file = Entry("", "p" .. priority, "x")
      file.Priority = priority
      queued:AddTask(file)
    end
    before = {}
    for i, file in ipairs(queued.Files) do before[i] = file.Name end
    queued.Files = { Entry("", "z", "x"), Entry("", "y", "x") }
    after = {}
    for i, file in ipairs(queued.Files) do after[i] = file.Name end
  )");
  EXPECT_THAT(eval<std::vector<std::string>>("before"), ElementsAre("p0", "p1", "p2"));
  EXPECT_THAT(eval<std::vector<std::string>>("after"), ElementsAre("z", "y"));
}

TEST_F(HotUpdateLuaTest, ATaskFromLuaFetchesAndChecksItsFile) {
  publishAt({{"a", "alpha"}});
  lua().Env().Globals().Set("target", docPath("Bundles/Android/a"));
  lua().DoString(R"(
    received = 0
    task = Client.DownloadTask.New(Entry(host, "a", "alpha"), target .. ".part")
    task:Start(function(increment) received = received + increment end)
  )");
  ASSERT_TRUE(stepUntil([this] { return eval<bool>("task.Success"); }));
  EXPECT_EQ(eval<int>("received"), 5);
  EXPECT_TRUE(eval<bool>("Client.DownloadTask.WriteFile(target, 'alpha', Client.Util.md5str('alpha'))"));
  EXPECT_FALSE(eval<bool>("Client.DownloadTask.CheckFile(target, Client.Util.md5str('other'))"));
  EXPECT_TRUE(log_.contains("Write file failed: " + docPath("Bundles/Android/a") + ", md5 not match"));
}

TEST_F(HotUpdateLuaTest, ThePackageChangeCheckFromLuaClearsTheRealFolders) {
  UsePackage({{"version.txt", "1.2.1711008000"}, {"stage", "Product"}});
  writeDoc("transfered_version.txt", "1.2.0");
  writeDoc("Bundles/Android/ui/main", "old bundle");
  lua().DoString("Client.GameVersion.initVars() Client.GameVersion.checkDelOldRes()");
  EXPECT_FALSE(docExists("Bundles/Android/ui/main"));
  EXPECT_EQ(readDoc("transfered_version.txt"), "1.2.1711008000");
  EXPECT_TRUE(FileVersionList::shared().IsDynChanged);
  EXPECT_TRUE(eval<bool>("Client.GameVersion.IsDynChanged and Client.GameVersion.LocalVersion.Fix == 1711008000"));
}

}  // namespace
}  // namespace ashen
