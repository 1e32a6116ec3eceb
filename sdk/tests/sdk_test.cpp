// The SDK bridge over a host that records its calls, and telemetry to the local gate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/client_state.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "platform/codec/json.h"
#include "platform/engine/engine.h"
#include "platform/host/native_host.h"
#include "platform/store/player_prefs.h"
#include "sdk/analyze_report.h"
#include "sdk/orv_sdk_log.h"
#include "sdk/orv_sdk_tool.h"
#include "sdk/orvane_sdk_event_handler.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_settings.h"
#include "tests/support/content_fixture.h"
#include "tools/servers/gate_server.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;

// The test host: every call with its arguments, as the desktop host would log it.
class RecordingHost final : public host::NativeHost {
 public:
  explicit RecordingHost(std::vector<std::string>& calls) : calls_(calls) {}
  void Call(std::string_view method, std::span<const host::HostArg> args) override {
    calls_.push_back(host::DescribeCall(method, args));
  }
  host::HostValue CallTyped(std::string_view method, std::span<const host::HostArg> args) override {
    calls_.push_back(host::DescribeCall(method, args));
    return true;
  }

 private:
  std::vector<std::string>& calls_;
};

class SdkTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    ASSERT_TRUE(gate.Start());
    host::NativeHost::Install(std::make_unique<RecordingHost>(calls));
    useStage("Develop");
  }
  void TearDown() override {
    host::NativeHost::Install(nullptr);
    SdkSettings::Reload();
    GateConfig::Reset();
    ContentTest::TearDown();
  }
  void useStage(const std::string& stage) {
    UsePackage({{"version.txt", "1.2.1711008000"},
                {"stage", stage},
                {"config.json", R"({")" + stage + R"(": {"Gate": ")" + gate.url() + R"("}})"}});
    GateConfig::Reset();
    GameVersion::ReInitVars();
  }
  bool stepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Step(0);
      std::this_thread::yield();
    }
    return true;
  }

  tools::GateServer gate;
  std::vector<std::string> calls;
  std::unique_ptr<ClientState> client = std::make_unique<ClientState>();
  engine::Engine engine;
};

TEST_F(SdkTest, CallsReachTheHostWithTheirNativeMethodAndArguments) {
  struct Case {
    std::function<void()> call;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {[] { EXPECT_FALSE(OrvSdkTool::IsBindAccount("apple")); }, {}},
      {[] { EXPECT_TRUE(OrvSdkTool::IsBindAccount("vk")); }, {"host call requestIsBindVK()"}},
      {[] { OrvSdkTool::trackEvent("Firebase", "login", "1", "v"); },
       {R"(host call requestFireBaseEvent("login", "1", "v"))"}},
      {[] { OrvSdkTool::TrackRichEvent("Firebase", "login", "{}"); }, {R"(host call requestFireBaseEvent("login", "{}"))"}},
      {[] { OrvSdkTool::trackEvent("Facebook", "login", "1", ""); }, {}},
      {[] { OrvSdkTool::SelectAvatar(true, "256"); }, {R"(host call selectCustomImage("1", "256", "256"))"}},
      {[] { OrvSdkTool::setDebug(false); }, {R"(host call requestDebug("2"))"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    c.call();
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(SdkTest, TheStartChoosesTheReviewOperationAndGameIdForTheExamineServerInProduction) {
  useStage("Product");
  GameVersion::state().FormalServer = "examine";
  OrvSdkTool::Init();
  const SdkSettings& ids = SdkSettings::Current();
  EXPECT_THAT(calls, ElementsAre(R"(host call requestDebug("2"))", R"(host call registerReceiver("OrvaneSDKEventHandler"))",
                                 R"(host call requestCountryCode(""))", R"(host call requestABServer("Release"))",
                                 R"(host call requestInit(")" + ids.AndroidReviewGameId + R"(", ")" + ids.Channel +
                                     R"(", false))"));
  GameVersion::state().FormalServer = "formal";
  EXPECT_EQ(OrvSdkTool::ChooseOperation(), "formal");
  EXPECT_EQ(OrvSdkTool::ChooseGameId(), ids.AndroidGameId);
}

TEST_F(SdkTest, EveryAnswerReachesLuaFirstAndTheInitAnswersSetTheState) {
  OrvaneSDKEventHandler* handler = OrvaneSDKEventHandler::Instance();
  handler->OrvNativeBack(R"({"event_name":"onInitSuccess"})");
  EXPECT_TRUE(OrvSdkTool::IsInited());
  EXPECT_EQ(log_.count("START_LUA_CALLBACK"), 1u);

  handler->OrvNativeBack("not json");
  EXPECT_EQ(log_.count("START_LUA_CALLBACK"), 2u) << "Lua gets it before the parse";
  EXPECT_TRUE(log_.contains("Json Deserialize Failed not json"));

  handler->OrvNativeBack(R"({"no_event":1})");
  EXPECT_TRUE(OrvSdkTool::IsInited());
  handler->OrvNativeBack(R"({"event_name":"onInitFailed"})");
  EXPECT_FALSE(OrvSdkTool::IsInited());

  handler->OrvNativeBack(std::string(OrvaneSDKEventHandler::kMaxAnswerBytes + 1, ' '));
  EXPECT_EQ(log_.count("START_LUA_CALLBACK"), 4u) << "an answer over the cap is dropped";
}

TEST_F(SdkTest, FullLogWritesPiecesOf512) {
  log_.clear();
  OrvSDKLog::FullLog(std::string(1100, 'x'));
  std::vector<std::size_t> lengths;
  for (const std::string& text : log_.texts()) lengths.push_back(text.size() - OrvSDKLog::header.size());
  EXPECT_THAT(lengths, ElementsAre(512u, 512u, 76u));
}

TEST_F(SdkTest, ADotLogRecordCarriesItsMembersInOrderWithATokenTheGateChecks) {
  SdkSettings settings = SdkSettings::BuildDefaults();
  settings.ReportKey = "a-secret-the-gate-shares-with-the-client";
  SdkSettings::Set(settings);
  gate.RequireReportKey(settings.ReportKey);
  ReportExtrasData::SetServerId("s9");
  AnalyzeReport::RawSend(1, "v", "10001001");
  ASSERT_TRUE(stepUntil([&] { return !gate.dotLogRecords().empty(); }));
  const auto record = nlohmann::ordered_json::parse(gate.dotLogRecords().front().body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : record.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("Token", "Time", "ServerId", "AccountId", "RoleId", "RoleName", "BaseLevel",
                                "AllianceId", "DeviceId", "StepType", "StepId", "Value", "AppVersion"));
  EXPECT_EQ(record["ServerId"], "s9");
  EXPECT_EQ(record["AppVersion"], "1.2.1711008000");
  ASSERT_TRUE(stepUntil([&] { return log_.contains("Report Event: stepType=1, stepId=10001001, value=v"); }));

  SdkSettings wrong = settings;
  wrong.ReportKey = "another";
  SdkSettings::Set(wrong);
  AnalyzeReport::RawSend(1, "", "1");
  ASSERT_TRUE(stepUntil([&] { return gate.refusedDotLogs() == 1; })) << "a record signed otherwise is refused";
  for (const std::string& text : log_.texts()) EXPECT_EQ(text.find(settings.ReportKey), std::string::npos) << text;
}

TEST_F(SdkTest, MilestonesGoInTheNewPlayerRangeUntilTheCityLaunchAcrossLaunches) {
  store::PlayerPrefs::DeleteKey("OldUerTagID");
  AnalyzeReport::TrackLoss(1001);
  AnalyzeReport::TrackLoss(20003);
  client = std::make_unique<ClientState>();  // the next launch: the preference carries the tag
  EXPECT_EQ(ReportExtrasData::NewUerTagId(), 1001);
  AnalyzeReport::TrackLoss(20002);
  AnalyzeReport::TrackLoss(3005);
  ASSERT_TRUE(stepUntil([&] { return gate.dotLogRecords().size() == 3; }));
  std::vector<std::string> steps;
  for (const auto& post : gate.dotLogRecords()) steps.push_back(codec::ParseJson(post.body)->at("StepId"));
  std::ranges::sort(steps);
  EXPECT_THAT(steps, ElementsAre("10001001", "10020002", "20003005"));
}

TEST_F(SdkTest, NetworkStepsAreTrackedOnTheTrackedStagesOncePerUrlAndCode) {
  struct Case {
    const char* stage;
    bool tracked;
  };
  for (const Case c : {Case{"Product", true}, Case{"Master", true}, Case{"Production", false}, Case{"Develop", false}}) {
    useStage(c.stage);
    EXPECT_EQ(AnalyzeReport::NeedTrack(), c.tracked) << c.stage;
  }
  useStage("Product");
  calls.clear();
  AnalyzeReport::TrackNetState("15_check_update_begin", "http://g/x", "{}", -1, "");
  AnalyzeReport::TrackNetState("25_check_update_end", "http://g/x", "", -1, "");
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_THAT(calls.front(), ::testing::StartsWith(R"(host call trackEvent("login_process", "{"user_server_id")"));
  AnalyzeReport::CleanCache();
  AnalyzeReport::TrackNetState("25_check_update_end", "http://g/x", "", -1, "");
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace ashen
