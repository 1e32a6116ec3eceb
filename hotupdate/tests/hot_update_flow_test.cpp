// A launch against the local gate and file server that answers with a hot update: the changed
// files are downloaded and installed, the version recorded, and the game entered.
#include "hotupdate/hot_update_flow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/game_scene.h"
#include "app/ks_game.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "platform/engine/engine.h"
#include "platform/store/player_prefs.h"
#include "tests/support/content_fixture.h"
#include "tools/content/content_builder.h"
#include "tools/servers/file_server.h"
#include "tools/servers/gate_server.h"

namespace ashen {
namespace {

constexpr const char* kPackedVersion = "1.2.1711008000";
// Shares the first two parts, 1.2, with the packed version; the file server keeps a version's
// content under a folder of that name.
constexpr const char* kTarget = "1.2.1712000000";

// Plays a whole launch in one process: the gate announces the update, the file server delivers it,
// and the engine is stepped until the game exists.
class HotUpdateFlowTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    ASSERT_TRUE(gate.Start());
    std::filesystem::create_directories(root_ / "served");
    server.emplace(root_ / "served");
    ASSERT_TRUE(server->Start());
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
    // Replaces the shared routines of GameVersion, so TearDown puts back the copy that
    // savedRoutines took when the fixture was constructed, before SetUp ran.
    HotUpdateFlow::Install();
  }

  void TearDown() override {
    testing::ResetLoadingScreen();
    GameVersion::Routines() = savedRoutines;
    GateConfig::Reset();
    ContentTest::TearDown();
  }

  // The source folder is named after the version alone, so a second build of the same version in
  // one test would also pick up the files of the first.
  tools::ContentBuilder build(const std::string& version, const std::map<std::string, std::string>& files) {
    const auto source = root_ / ("source-" + version);
    std::filesystem::create_directories(source);
    for (const auto& [name, text] : files) {
      std::filesystem::create_directories((source / name).parent_path());
      std::ofstream(source / name, std::ios::binary) << text;
    }
    std::string error;
    auto builder = tools::ContentBuilder::FromFolder(source, version, "Android", error);
    EXPECT_TRUE(builder) << error;
    return std::move(*builder);
  }

  // Both servers must already be running, because their addresses are written into the packaged
  // configuration here.
  void launch(const tools::ContentBuilder& installed) {
    const std::string config = R"({"Develop": {"Gate": ")" + gate.url() + R"(", "BackupGates": [], "Hotupdate": ")" +
                               server->url() + R"("}})";
    testing::ContentFiles package{{"Lua/Init.lua", "return {}"}};
    for (const auto& [name, bytes] : installed.InAppFiles({"Develop", config, {}})) package[name] = std::string(codec::AsText(bytes));
    UsePackage(package);
    GateConfig::Reset();
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    // Runs one frame with no time passing, after the scene was requested and before the test
    // starts waiting.
    engine.Step(0);
  }

  // The limit is ten seconds of real time, while each frame advances the engine by a thirtieth of
  // a second however long it took. Yielding gives the server threads a chance to answer between
  // frames.
  bool stepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Step(1.0 / 30);
      std::this_thread::yield();
    }
    return true;
  }

  tools::GateServer gate;
  std::optional<tools::FileServer> server;
  // Declared after both servers and therefore destroyed before them, so its connections end while
  // the servers still exist.
  engine::Engine engine;
  GameVersion::HotUpdateRoutines savedRoutines = GameVersion::Routines();
};

TEST_F(HotUpdateFlowTest, AHotUpdateInstallsTheChangedFilesRecordsTheVersionAndEntersTheGame) {
  // Compared with the target, ui/main has changed, same is identical and added is new, which
  // covers the three ways a file can stand in an update.
  const auto installed = build(kPackedVersion, {{"ui/main", "old main"}, {"same", "s"}});
  const auto target = build(kTarget, {{"ui/main", "new main"}, {"same", "s"}, {"added", "a"}});
  std::string error;
  ASSERT_TRUE(target.WriteFileServerLayout(root_ / "served", error)) << error;
  gate.Script({{200, std::string(R"({"UpdateType":3,"target":")") + kTarget + R"(","isWhiteDevice":"false"})"}});
  launch(installed);

  ASSERT_TRUE(stepUntil([] { return KSGame::Instance() != nullptr; }));
  EXPECT_EQ(readDoc("Bundles/Android/ui/main"), "new main");
  EXPECT_EQ(readDoc("Bundles/Android/added"), "a");
  // The unchanged file is already in the package, so it must not be copied into the document
  // folder.
  EXPECT_FALSE(docExists("Bundles/Android/same"));
  EXPECT_EQ(Version(readDoc("version.txt")), Version(kTarget));
  // Files are served under their name followed by their md5. No request for this one proves it was
  // skipped, not downloaded and then dropped.
  EXPECT_EQ(server->requestCount("/1.2/Bundles/Android/same." + target.files().at("same").md5), 0u);
}

}  // namespace
}  // namespace ashen
