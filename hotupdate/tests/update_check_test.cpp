// The update check against the local gate, with simulated frames: a retry timer of one second
// is thirty frames of 1/30 s, while each request takes its real round trip to 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/client_state.h"
#include "app/game_scene.h"
#include "base/log.h"
#include "app/ks_game.h"
#include "app/main.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/package_identifier.h"
#include "hotupdate/tests/loading_screen_fixture.h"
#include "lua/x_lua_mgr.h"
#include "platform/codec/json.h"
#include "platform/engine/engine.h"
#include "platform/store/player_prefs.h"
#include "platform/web/web_client.h"
#include "resource/res_mgr.h"
#include "resource/util.h"
#include "tests/support/content_fixture.h"
#include "tests/support/local_ports.h"
#include "tools/servers/gate_server.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using tools::GateAnswer;

// Launches the Game scene against a scripted gate and follows what the update check makes of each
// answer, by the tip line, the alert, the log, the requests the gate received and the routines
// started. launch() writes the package's configuration, loads the scene and then puts recording
// routines in place, so that a hand-over leaves a name in `started` and downloads nothing.
// stepUntil() runs frames until the awaited state is there. The screen, the routines and the gate
// configuration outlive a single test, so TearDown puts them back, and tests with several cases
// reset what a case leaves behind.
constexpr double kFrame = 1.0 / 30.0;
constexpr const char* kPackedVersion = "1.2.1711008000";

// `extra` goes in just before the closing brace, so it has to begin with its own comma.
std::string answer(int updateType, const std::string& extra = "") {
  return R"({"UpdateType":)" + std::to_string(updateType) + R"(,"target":"1.2.1712000000","isWhiteDevice":"false")" +
         extra + "}";
}

std::string tip(const char* id) { return LoadingTip::GetTip(id); }

class UpdateCheckTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // These scenarios ship their scripts as plain in-app files, not as the game's Lua bundles.
    XLuaMgr::SetLuaSource([](const std::string& name) { return ResMgr::LoadInAppFileBytes("Lua/" + name + ".lua"); });
    ASSERT_TRUE(gate.Start());
    // Some expected tips are written out in English, such as "Update app", so the language must
    // not depend on what was cached before.
    store::PlayerPrefs::SetString(LoadingTip::LanguageCacheKey, "en");
    testing::ResetLoadingScreen();
    GameVersion::Routines() = recordingRoutines();
  }

  void TearDown() override {
    testing::ResetLoadingScreen();
    GameVersion::Routines() = savedRoutines;
    GateConfig::Reset();
    XLuaMgr::SetLuaSource({});
    ContentTest::TearDown();
  }

  // Launches the client against the gate at `gateUrl` (the local gate by default).
  void launch(std::string gateUrl = "", const std::string& stage = "Develop", const std::string& backups = "") {
    if (gateUrl.empty()) gateUrl = gate.url();
    const std::string config = R"({")" + stage + R"(": {"Gate": ")" + gateUrl + R"(", "BackupGates": [)" + backups +
                               R"(], "Hotupdate": "http://127.0.0.1:1"}})";
    UsePackage({{"version.txt", kPackedVersion}, {"stage", stage}, {"config.json", config}, {"Lua/Init.lua", "return {}"}});
    GateConfig::Reset();
    RegisterGameScene();
    engine.scenes().LoadScene("Game");
    // Main's launch runs in this frame and sets the routines itself, so the recording ones have to
    // be put in place after it.
    engine.Step(0);
    // Main's launch installs the hot-update flow; these scenarios record the hand-overs instead.
    GameVersion::Routines() = recordingRoutines();
  }

  // Runs frames of `frameSeconds` until `done` holds; gives up after ten seconds of real time.
  bool stepUntil(const std::function<bool()>& done, double frameSeconds = 0) {
    // The limit is in real time because game time may stand still. With the default frame of 0
    // seconds requests can finish but no retry timer runs down, so a wait that spans retries in
    // the foreground has to pass kFrame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Step(frameSeconds);
      std::this_thread::yield();
    }
    return true;
  }

  bool failedTimes(int count) {
    // Matches a tip such as "<failure text>: Json Deserialize Failed 1". The reason in the middle
    // is left open, since it differs with the failure.
    const std::string line = testing::TipLine();
    return line.starts_with(tip("request_update_fail") + ": ") && line.ends_with(" " + std::to_string(count));
  }

  double now() { return engine.time().time(); }

  GameVersion::HotUpdateRoutines recordingRoutines() {
    // The lambdas capture this fixture, so TearDown has to take them out of GameVersion before the
    // fixture is destroyed.
    return {[this] { return record("hotUpdate"); }, [this](bool background) {
              return record(background ? "SilenceUpdate(background)" : "SilenceUpdate");
            },
            [this] { started.push_back("processPreReleaseUpdateCheck"); }};
  }
  // The name is taken by value so that it lives in the coroutine's own frame; a reference to the
  // caller's temporary string could be dead by the time the body runs.
  engine::Routine record(std::string name) {
    started.push_back(std::move(name));
    co_return;
  }

  tools::GateServer gate;
  ClientState client;  // a launch brings its Main's own; the tests without one use this
  engine::Engine engine;
  std::vector<std::string> started;
  // Read while the fixture is constructed, before SetUp replaces the routines, so it holds what
  // TearDown gives back.
  GameVersion::HotUpdateRoutines savedRoutines = GameVersion::Routines();
};

TEST_F(UpdateCheckTest, NoUpdateEntersTheGameWithTheAnswerApplied) {
  gate.Script({{200, answer(0, R"(,"race":7,"serverId":"s1","country":"DE","preDownload":"1.3.1713000000")")}});
  launch();
  ASSERT_TRUE(stepUntil([] { return KSGame::Instance() != nullptr; }));
  EXPECT_EQ(HULoading::state().ins, nullptr) << "KSGame closed the loading screen";
  EXPECT_EQ(GameVersion::state().RemoteVersion, Version("1.2.1712000000"));
  EXPECT_EQ(GameVersion::state().FormalServer, "formal");
  EXPECT_EQ(GameVersion::state().RaceId, 7);
  EXPECT_EQ(GameVersion::state().ServerId, "s1");
  EXPECT_EQ(GameVersion::state().Country, "DE");
  EXPECT_EQ(GateConfig::GetCountry(), "DE");
  EXPECT_EQ(GameVersion::state().PreReleaseVersion, Version("1.3.1713000000"));
  EXPECT_FALSE(GameVersion::state().IsWhiteDevice);
  EXPECT_FALSE(GameVersion::state().IsFirstCheck);
  EXPECT_THAT(started, ElementsAre("processPreReleaseUpdateCheck"));
  EXPECT_TRUE(log_.contains("GateUrl: " + gate.url() + "/auth/checkupdate"));
  EXPECT_TRUE(log_.contains("不需要更新"));
  // The launch sets the log level by build type; the screen's own close line is written at every level.
  EXPECT_TRUE(log_.contains("HUDLoading 被关闭了"));
  Log::SetLogLevel(LogLevel::Info);

  const auto requests = gate.checkUpdateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_THAT(requests[0].contentType, ::testing::StartsWith("application/json"));
  // The ordered type keeps the members as they were sent. The plain one sorts them by name and
  // would put package_name second, whatever the client wrote.
  const auto body = nlohmann::ordered_json::parse(requests[0].body);
  std::vector<std::string> members;
  for (const auto& [key, value] : body.items()) members.push_back(key);
  EXPECT_THAT(members, ElementsAre("device_id", "version", "pkg_version", "package_name"));
  EXPECT_EQ(body["device_id"], Util::GetDeviceId());
  // Both versions are the packed one, as no update has been installed over the package.
  EXPECT_EQ(body["version"], kPackedVersion);
  EXPECT_EQ(body["pkg_version"], kPackedVersion);
  EXPECT_EQ(body["package_name"], std::string(kPackageIdentifier));
}

TEST_F(UpdateCheckTest, TheAnswerIsReadAsText) {
  struct Case {
    std::string extra;
    bool white;
    std::string server;
  };
  // The JSON value true counts like the text "true". A "server" member replaces "formal", which
  // stands when the gate sends none.
  const Case cases[] = {
      {R"(,"isWhiteDevice":"true")", true, "formal"},
      {R"(,"isWhiteDevice":"True")", false, "formal"},  // only the exact text marks the device
      {R"(,"isWhiteDevice":true,"server":"examine")", true, "examine"},
  };
  gate.Script({{200, answer(1)}});  // the launch blocks on the store alert
  launch();
  ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; }));
  for (const Case& c : cases) {
    // A later member of the same name wins in the gate's JSON, as the last one read.
    std::string body = answer(0);
    body.insert(body.size() - 1, c.extra);
    gate.Script({{200, body}});
    // An empty server name marks the answer as not yet applied. The request count alone is not
    // enough, since it rises before the client has read the answer.
    GameVersion::state().FormalServer.clear();
    const auto before = gate.checkUpdateRequests().size();
    // A background check applies the answer without entering the game, so one launch serves all
    // the cases.
    GameVersion::BackCheckVersion();
    ASSERT_TRUE(stepUntil([&] { return gate.checkUpdateRequests().size() > before && !GameVersion::state().FormalServer.empty(); }));
    EXPECT_EQ(GameVersion::state().IsWhiteDevice, c.white) << c.extra;
    EXPECT_EQ(GameVersion::state().FormalServer, c.server) << c.extra;
  }
}

TEST_F(UpdateCheckTest, ADeadGateCountsTenRetriesASecondApartThenAsks) {
  // Nothing listens at this address, so the request fails without an HTTP status, and the alert at
  // the end uses gateway_error2.
  launch(testing::ClosedLocalUrl());
  double failedAt = 0;
  for (int count = 1; count <= GameVersion::AutomaticRetries; ++count) {
    // Frames of no length: the request's real round trip adds nothing to game time, and the second
    // measured between two failures is the timer's alone.
    ASSERT_TRUE(stepUntil([&] { return failedTimes(count); })) << "failure " << count << ": " << testing::TipLine();
    if (count > 1) {
      // The timer can end only on a frame, so it may overrun by up to 1/30 s; the 1e-9 allows for
      // rounding in the summed frame times.
      EXPECT_NEAR(now() - failedAt, 1.0, kFrame + 1e-9) << "failure " << count;
    }
    failedAt = now();
    EXPECT_EQ(GameVersion::state().retryCount, count);
    // The next request goes out one second after the failure, not before.
    ASSERT_TRUE(stepUntil([] { return testing::TipLine() == tip("check_version_txt"); }, kFrame));
    EXPECT_NEAR(now() - failedAt, 1.0, kFrame + 1e-9);
    EXPECT_EQ(testing::StatusLine(), tip("check_version"));
  }
  // Failures 1 to 10 were each followed by another request. The one after the tenth is the
  // eleventh request, and its failure brings the alert and sets the count back to 0.
  ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; }));
  EXPECT_EQ(GameVersion::state().retryCount, 0);
  const std::string reason = testing::TipLine();
  EXPECT_THAT(reason, ::testing::StartsWith(tip("request_update_fail") + ": "));
  UI_Alert* alert = testing::ShownAlert();
  EXPECT_EQ(alert->m_content->text(), tip("gateway_error2") + "\n" + reason);
  EXPECT_TRUE(log_.contains("requestUpdateInfo failed: "));
  EXPECT_EQ(KSGame::Instance(), nullptr);

  alert->m_btnLeft->FireClick();  // Retry
  EXPECT_EQ(testing::ShownAlert(), nullptr);
  ASSERT_TRUE(stepUntil([&] { return failedTimes(1); }, kFrame)) << "the retry counts from 1 again";
}

TEST_F(UpdateCheckTest, TheAlertTextFollowsTheStatusCode) {
  struct Case {
    int status;
    const char* firstTip;
    bool withReason;
  };
  // For 502 the alert repeats the tip line with its reason; for 500 it shows only the general
  // failure text.
  const Case cases[] = {{502, "gateway_error1", true}, {500, "gateway_error", false}};
  for (const Case& c : cases) {
    testing::ResetLoadingScreen();
    // A script's last answer is given again for further requests, so one entry serves the first
    // request and its ten retries.
    gate.Script({{c.status, "down"}});
    // Only the first case launches; the next one starts its check on the Main that is already
    // running.
    if (Main::Instance() == nullptr) {
      launch();
    } else {
      GameVersion::CheckUpdate();
    }
    ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; }, kFrame)) << c.status;
    const std::string expected = tip(c.firstTip) + "\n" + (c.withReason ? testing::TipLine() : tip("request_update_fail"));
    EXPECT_EQ(testing::ShownAlert()->m_content->text(), expected) << c.status;
    // The gate counts over the whole test: 11 requests after the first case and 22 after the
    // second, both multiples of 11.
    EXPECT_EQ(gate.checkUpdateRequests().size() % 11, 0u) << "one request and ten retries";
  }
}

TEST_F(UpdateCheckTest, AnAnswerWithoutTheRequiredMembersIsAFailedCheck) {
  const std::string bodies[] = {
      R"({"target":"1.2.3","isWhiteDevice":"false"})",
      R"({"UpdateType":"zero","target":"1.2.3","isWhiteDevice":"false"})",
      R"({"UpdateType":0,"isWhiteDevice":"false"})",
      R"({"UpdateType":0,"target":"1.2.3"})",
      R"(not json)",
  };
  gate.Script({{200, bodies[0]}});
  launch();
  for (const std::string& body : bodies) {
    gate.Script({{200, body}});
    // The check before this one is still waiting to retry. Its coroutines are stopped and the
    // count is cleared, so that the failure awaited below is this body's and is numbered 1.
    GameVersion::state().retryCount = 0;
    Main::Instance()->StopAllCoroutines();
    GameVersion::CheckUpdate();
    ASSERT_TRUE(stepUntil([&] { return failedTimes(1); })) << body;
    // The tip is the same for all the bodies; the body itself goes only to the log.
    EXPECT_EQ(testing::TipLine(), tip("request_update_fail") + ": Json Deserialize Failed 1") << body;
    EXPECT_TRUE(log_.contains("Json Deserialize Failed " + body)) << body;
  }
  EXPECT_EQ(KSGame::Instance(), nullptr);
}

TEST_F(UpdateCheckTest, EachOutcomeHandsOverOrBlocks) {
  struct Case {
    int updateType;
    const char* log;
    std::string tip;
    std::vector<std::string> started;
  };
  // 1 stops at the alert, 2 hands over to the silent download and 3 to the hot update. 7 has no
  // branch of its own and is treated as a failed check, so its tip ends in the retry count:
  // "Invalid UpdateType: 7 1".
  const Case cases[] = {
      {1, "强制更包", "Update app", {}},
      {2, "静默下载", tip("download_extra_pack"), {"SilenceUpdate"}},
      {3, "正常热更", tip("begin_downloading"), {"hotUpdate"}},
      {7, "Invalid UpdateType: 7", tip("request_update_fail") + ": Invalid UpdateType: 7 1", {}},
  };
  // Answer 1 ends the launch's own check in an alert, with no retry and no hand-over that could
  // mix with the cases below.
  gate.Script({{200, answer(1)}});
  launch();
  ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; })) << "the launch's own check is answered";
  for (const Case& c : cases) {
    testing::ResetLoadingScreen();
    gate.Script({{200, answer(c.updateType)}});
    started.clear();
    log_.clear();
    GameVersion::CheckUpdate();
    // The log line is awaited because the other signs differ: two of the four outcomes start no
    // routine, and only one shows an alert.
    ASSERT_TRUE(stepUntil([&] { return log_.contains(c.log); })) << c.updateType;
    EXPECT_EQ(testing::TipLine(), c.tip) << c.updateType;
    EXPECT_EQ(started, c.started) << c.updateType;
    EXPECT_EQ(testing::ShownAlert() != nullptr, c.updateType == 1) << c.updateType;
  }
  // That nothing happens cannot be waited for, so a few more frames give a wrong entry into the
  // game the chance to show.
  engine.RunFrames(3);
  EXPECT_EQ(KSGame::Instance(), nullptr) << "none of them enters the game by itself";
}

// The gate may send any number; one the client cannot act on takes the failed check's way, so
// that the loading screen always ends in a retry the player can ask for.
TEST_F(UpdateCheckTest, AnUnknownUpdateTypeRetriesThenAsksLikeAMissingOne) {
  // The known types are 0 to 3: 4 and -1 lie just outside them, 7 further off.
  for (const int updateType : {7, 4, -1}) {
    const std::string invalid = "Invalid UpdateType: " + std::to_string(updateType);
    testing::ResetLoadingScreen();
    log_.clear();
    gate.Script({{200, answer(updateType)}});
    if (Main::Instance() == nullptr) {
      launch();
    } else {
      GameVersion::CheckUpdate();
    }
    ASSERT_TRUE(stepUntil([&] { return failedTimes(1); })) << updateType;
    EXPECT_EQ(testing::TipLine(), tip("request_update_fail") + ": " + invalid + " 1");
    EXPECT_TRUE(log_.contains(invalid)) << updateType;
    ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; }, kFrame)) << updateType;
    EXPECT_EQ(testing::ShownAlert()->m_content->text(), tip("gateway_error") + "\n" + tip("request_update_fail"));
    EXPECT_EQ(testing::TipLine(), tip("request_update_fail") + ": " + invalid) << "the count is back to 0";
    EXPECT_EQ(gate.checkUpdateRequests().size() % 11, 0u) << "one request and ten retries";
  }

  const std::size_t asked = gate.checkUpdateRequests().size();
  // The UI's revision stands for the whole screen: if it is the same afterwards, the background
  // check has changed nothing there.
  const auto revision = ui::UIRoot::Instance().revision();
  GameVersion::BackCheckVersion();
  // These frames have no length, so no timer can run down; reaching eleven more requests shows
  // that background retries follow each other without the one-second pause.
  ASSERT_TRUE(stepUntil([&] { return gate.checkUpdateRequests().size() == asked + 11; }));
  engine.RunFrames(3);
  EXPECT_EQ(gate.checkUpdateRequests().size(), asked + 11) << "in the background too: ten retries, then silence";
  EXPECT_EQ(ui::UIRoot::Instance().revision(), revision);
  EXPECT_EQ(KSGame::Instance(), nullptr);
  EXPECT_TRUE(started.empty());
}

TEST_F(UpdateCheckTest, ABackgroundCheckNeverShowsAnythingAndNeverEntersTheGame) {
  gate.Script({{200, answer(1)}});
  launch();
  ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; }));
  const auto revision = ui::UIRoot::Instance().revision();

  // One answer for each of the two checks below. In the foreground, 3 would start the hot update
  // and 0 would enter the game.
  gate.Script({{200, answer(3)}, {200, answer(0)}});
  GameVersion::BackCheckVersion();
  GameVersion::BackCheckVersion();
  // Both answers are handled before the next check: a late success would reset the shared retry
  // count in the middle of the next check's retries.
  ASSERT_TRUE(stepUntil([&] { return gate.checkUpdateRequests().size() == 3 && engine.web().inFlightCount() == 0; }));
  engine.RunFrames(3);
  EXPECT_TRUE(started.empty()) << "a background HotUpdate or NoUpdate does nothing";

  gate.Script({{502, "down"}});
  GameVersion::BackCheckVersion();
  // Three requests so far, the launch's and the two background checks', and then one request with
  // its ten retries.
  ASSERT_TRUE(stepUntil([&] { return gate.checkUpdateRequests().size() == 3 + 11; }));
  engine.RunFrames(3);
  EXPECT_EQ(gate.checkUpdateRequests().size(), 3u + 11u) << "ten retries at once, then it stops silently";
  EXPECT_EQ(ui::UIRoot::Instance().revision(), revision) << "nothing on screen changed";
  EXPECT_EQ(KSGame::Instance(), nullptr);
}

TEST_F(UpdateCheckTest, ABackgroundPreHotUpdatePreDownloadsEachNewVersionOnce) {
  gate.Script({{200, answer(1)}});
  launch();
  ASSERT_TRUE(stepUntil([] { return testing::ShownAlert() != nullptr; }));
  gate.Script({{200, answer(2)}});
  GameVersion::BackCheckVersion();
  ASSERT_TRUE(stepUntil([&] { return !started.empty(); }));
  EXPECT_THAT(started, ElementsAre("SilenceUpdate(background)"));

  // The recording routine downloads nothing and so leaves no version behind; the test enters the
  // one that answer() names as its target.
  GameVersion::state().BackgroundPreVersion = Version("1.2.1712000000");
  started.clear();
  GameVersion::BackCheckVersion();
  ASSERT_TRUE(stepUntil([&] { return gate.checkUpdateRequests().size() == 3; }));
  // The gate counts a request before the client has handled the answer, so these frames give a
  // wrong second download time to start.
  engine.RunFrames(2);
  EXPECT_TRUE(started.empty()) << "the version already pre-downloaded in the background";
}

TEST_F(UpdateCheckTest, AFailedCheckMovesOnToTheNextBackupGate) {
  // The quotes are part of the string, because launch() pastes it between the brackets of the JSON
  // list as it stands.
  const std::string backup = "\"127.0.0.1:" + std::to_string(gate.port()) + ":0\"";
  gate.Script({{200, answer(0)}});
  launch(testing::ClosedLocalUrl(), "Product", backup);
  // The backup gate is asked by the retry, which waits in game time, so the frames need their real
  // length here.
  ASSERT_TRUE(stepUntil([] { return KSGame::Instance() != nullptr; }, kFrame));
  EXPECT_EQ(gate.checkUpdateRequests().size(), 1u) << "the first request failed at the default gate";
  // The first failure raised the count to 1, and the success at the backup gate clears it.
  EXPECT_EQ(GameVersion::state().retryCount, 0);
}

TEST_F(UpdateCheckTest, TheHotUpdateAddressesFollowTheStageAndTheRemoteVersion) {
  UsePackage({{"stage", "Develop"},
              {"config.json", R"({"WindowsHotupdateUrl": "http://win", "Develop": {"Hotupdate": "http://hot"}})"}});
  GateConfig::Reset();
  GameVersion::state().RemoteVersion = Version("1.2.1712000000");
  EXPECT_FALSE(GameVersion::IsWindows());
  EXPECT_EQ(GameVersion::VersionHost(), "http://hot");
  // Of 1.2.1712000000 the folder takes only the first two numbers, 1.2, while the list's file name
  // below carries the whole version.
  EXPECT_EQ(GameVersion::VersionHostUrl(), "http://hot/1.2");
  EXPECT_EQ(GameVersion::VersionListUrl(), "http://hot/1.2/Bundles/Android/version_list.1.2.1712000000");

  UseFolder("Windows", {{"stage", "Develop"}, {"config.json", R"({"WindowsHotupdateUrl": "http://win"})"}});
  // Drops the configuration read from the package above, so that the addresses below come from the
  // folder just set up.
  GateConfig::Reset();
  EXPECT_TRUE(GameVersion::IsWindows());
  // Under Windows the host is WindowsHotupdateUrl from the top level of the configuration,
  // followed by the stage in lower case: Develop gives /develop.
  EXPECT_EQ(GameVersion::VersionHost(), "http://win/develop");
  UsePackage({});
  EXPECT_TRUE(GameVersion::IsWindows()) << "once found, the flag stays";
}

TEST_F(UpdateCheckTest, ResetTrackStateMakesTheNextCheckTheFirst) {
  // Set as it stands after a finished check, so that the reset has something to change.
  GameVersion::state().IsFirstCheck = false;
  GameVersion::ResetTrackState();
  EXPECT_TRUE(GameVersion::state().IsFirstCheck);
}

}  // namespace
}  // namespace ashen
