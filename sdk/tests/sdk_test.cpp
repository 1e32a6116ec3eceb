// The SDK bridge over a host that records its calls, and telemetry to the local gate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/client_state.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/update_host.h"
#include "platform/engine/game_object.h"
#include "platform/codec/json.h"
#include "platform/engine/engine.h"
#include "platform/host/native_host.h"
#include "platform/host/url_opener.h"
#include "platform/log/engine_log.h"
#include "platform/render/render_context.h"
#include "platform/store/player_prefs.h"
#include "sdk/ai_help_tool.h"
#include "sdk/analyze_report.h"
#include "sdk/crash_handler.h"
#include "sdk/crash_reports.h"
#include "sdk/device_info.h"
#include "sdk/icmp_ping.h"
#include "sdk/json_serializable.h"
#include "sdk/sdk_state.h"
#include "sdk/orv_sdk_log.h"
#include "sdk/orv_sdk_tool.h"
#include "sdk/orvane_sdk_event_handler.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_helper.h"
#include "sdk/sdk_proxy.h"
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
    // Every typed call answers true, which is why the "vk" query in the first test comes back as
    // bound.
    return true;
  }

 private:
  // Refers to the fixture's list, so the list has to outlive the installed host; TearDown
  // uninstalls the host while the list still exists.
  std::vector<std::string>& calls_;
};

// Main, for the routines that run on it.
struct TestMain final : UpdateHost {
  // Empty on purpose: the tests need a current UpdateHost component, not the game entry behind it.
  void GotoGame() override {}
  void doEnterGame() override {}
  void FinishHotUpdate() override {}
};

// Runs each test against a local gate and a recording host, with a package at stage "Develop"
// whose config points to that gate.
class SdkTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    mainObject = engine::GameObject::Create("Main");
    UpdateHost::SetCurrent(mainObject->AddComponent<TestMain>());
    // The gate starts before useStage, which writes gate.url() into the package's config.
    ASSERT_TRUE(gate.Start());
    host::NativeHost::Install(std::make_unique<RecordingHost>(calls));
    useStage("Develop");
  }
  void TearDown() override {
    // Cleared before mainObject goes, because the current UpdateHost is a component of that object
    // and would otherwise be left dangling.
    UpdateHost::SetCurrent(nullptr);
    mainObject.reset();
    host::NativeHost::Install(nullptr);
    // The settings sit in a static outside the client state, so values a test put there with Set
    // would reach the next test.
    SdkSettings::Reload();
    GateConfig::Reset();
    ContentTest::TearDown();
  }
  void useStage(const std::string& stage) {
    // For the stage "Product" the config reads {"Product": {"Gate": "<url>"}}, so the stage file
    // and the config's key agree.
    UsePackage({{"version.txt", "1.2.1711008000"},
                {"stage", stage},
                {"config.json", R"({")" + stage + R"(": {"Gate": ")" + gate.url() + R"("}})"}});
    // These follow UsePackage so that the gate config and the version variables are taken from the
    // new package.
    GateConfig::Reset();
    GameVersion::ReInitVars();
  }
  // Steps frames until the condition holds or ten seconds pass. The condition is checked before
  // the first step, so one that already holds costs no frame; the callers that need it wrap the
  // result in ASSERT_TRUE to end the test on a time-out.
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
  std::shared_ptr<engine::GameObject> mainObject;
  std::vector<std::string> calls;
  std::unique_ptr<ClientState> client = std::make_unique<ClientState>();
  // Members are destroyed in reverse order: the engine first, then the client state, and the gate
  // after both.
  engine::Engine engine;
};

TEST_F(SdkTest, CallsReachTheHostWithTheirNativeMethodAndArguments) {
  struct Case {
    std::function<void()> call;
    std::vector<std::string> expected;
  };
  // An empty list means the call must stop before the host. SelectAvatar passes true as "1" and
  // its one size twice; setDebug passes false as "2".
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
    // Clearing first lets the whole record be compared, so an extra call fails the case just as a
    // missing one does.
    calls.clear();
    c.call();
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(SdkTest, TheStartChoosesTheReviewOperationAndGameIdForTheExamineServerInProduction) {
  useStage("Product");
  // Set after useStage, because that runs ReInitVars on the same version state.
  GameVersion::state().FormalServer = "examine";
  OrvSdkTool::Init();
  const SdkSettings& ids = SdkSettings::Current();
  // ElementsAre checks the order as well: the receiver has to be registered before requestInit
  // goes out.
  EXPECT_THAT(calls, ElementsAre(R"(host call requestDebug("2"))", R"(host call registerReceiver("OrvaneSDKEventHandler"))",
                                 R"(host call requestCountryCode(""))", R"(host call requestABServer("Release"))",
                                 R"(host call requestInit(")" + ids.AndroidReviewGameId + R"(", ")" + ids.Channel +
                                     R"(", false))"));
  // Only the server name changes and the stage stays "Product", so the different operation and
  // game id come from the name alone.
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

  // Valid JSON without an event name must leave the earlier success state as it was.
  handler->OrvNativeBack(R"({"no_event":1})");
  EXPECT_TRUE(OrvSdkTool::IsInited());
  handler->OrvNativeBack(R"({"event_name":"onInitFailed"})");
  EXPECT_FALSE(OrvSdkTool::IsInited());

  // One byte over the cap. The four answers before it raised one event each, so a count still at 4
  // shows that this one raised none.
  handler->OrvNativeBack(std::string(OrvaneSDKEventHandler::kMaxAnswerBytes + 1, ' '));
  EXPECT_EQ(log_.count("START_LUA_CALLBACK"), 4u) << "an answer over the cap is dropped";
}

TEST_F(SdkTest, FullLogWritesPiecesOf512) {
  log_.clear();
  OrvSDKLog::FullLog(std::string(1100, 'x'));
  std::vector<std::size_t> lengths;
  // Each line starts with the header, so its length comes off before the comparison: 1100 = 512 +
  // 512 + 76, with no empty piece after the last.
  for (const std::string& text : log_.texts()) lengths.push_back(text.size() - OrvSDKLog::header.size());
  EXPECT_THAT(lengths, ElementsAre(512u, 512u, 76u));
}

TEST_F(SdkTest, ADotLogRecordCarriesItsMembersInOrderWithATokenTheGateChecks) {
  SdkSettings settings = SdkSettings::BuildDefaults();
  settings.ReportKey = "a-secret-the-gate-shares-with-the-client";
  SdkSettings::Set(settings);
  // Gate and client need the same key before the send, since the gate refuses a record whose token
  // was made with another.
  gate.RequireReportKey(settings.ReportKey);
  ReportExtrasData::SetServerId("s9");
  AnalyzeReport::RawSend(1, "v", "10001001");
  ASSERT_TRUE(stepUntil([&] { return !gate.dotLogRecords().empty(); }));
  // ordered_json keeps the members as they were written; the default nlohmann type sorts its keys
  // and would hide a wrong order.
  const auto record = nlohmann::ordered_json::parse(gate.dotLogRecords().front().body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : record.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("Token", "Time", "ServerId", "AccountId", "RoleId", "RoleName", "BaseLevel",
                                "AllianceId", "DeviceId", "StepType", "StepId", "Value", "AppVersion"));
  EXPECT_EQ(record["ServerId"], "s9");
  EXPECT_EQ(record["AppVersion"], "1.2.1711008000");
  // The gate holds the record before the client has handled the answer, so the success line may
  // need further frames.
  ASSERT_TRUE(stepUntil([&] { return log_.contains("Report Event: stepType=1, stepId=10001001, value=v"); }));

  SdkSettings wrong = settings;
  wrong.ReportKey = "another";
  SdkSettings::Set(wrong);
  AnalyzeReport::RawSend(1, "", "1");
  ASSERT_TRUE(stepUntil([&] { return gate.refusedDotLogs() == 1; })) << "a record signed otherwise is refused";
  // The log was not cleared in between, so this covers the lines of the accepted and the refused
  // record alike.
  for (const std::string& text : log_.texts()) EXPECT_EQ(text.find(settings.ReportKey), std::string::npos) << text;
}

TEST_F(SdkTest, WithTelemetryOffNoDotLogRecordLeavesThePlayer) {
  SdkSettings settings = SdkSettings::BuildDefaults();
  settings.Telemetry = "off";
  SdkSettings::Set(settings);
  AnalyzeReport::RawSend(1, "", "10001001");
  // A record that is not sent gives nothing to wait for. The second one, sent with telemetry on,
  // marks the end of the wait, and a total of one then shows that the first stayed behind.
  settings.Telemetry = "on";
  SdkSettings::Set(settings);
  AnalyzeReport::RawSend(1, "", "10001002");
  ASSERT_TRUE(stepUntil([&] { return !gate.dotLogRecords().empty(); }));
  ASSERT_TRUE(stepUntil([&] { return log_.contains("stepId=10001002"); }));
  ASSERT_EQ(gate.dotLogRecords().size(), 1u);
  EXPECT_EQ(nlohmann::ordered_json::parse(gate.dotLogRecords().front().body)["StepId"], "10001002");
  EXPECT_FALSE(log_.contains("stepId=10001001"));
}

TEST_F(SdkTest, ADotLogRecordTheGateNeverAnswersIsDroppedAfterTheTimeOutWithoutHoldingFrames) {
  gate.HoldDotLogs();
  // Shortens the wait so that the test does not sit through the default time-out.
  sdkState().dotLogTimeout = std::chrono::milliseconds(200);
  AnalyzeReport::RawSend(1, "v", "10001001");
  const std::int64_t sentAt = engine.time().frameCount();
  ASSERT_TRUE(stepUntil([&] { return log_.contains("Report Event dropped"); }));
  // More than one frame must have passed since the send, which a send that blocked until the
  // time-out would not allow.
  EXPECT_GT(engine.time().frameCount(), sentAt + 1) << "frames went on while the record waited";
  EXPECT_TRUE(log_.contains("stepType=1, stepId=10001001"));
  EXPECT_FALSE(log_.contains("Report Event: ")) << "no answer, no success line";
  // Lets the gate finish the request it still holds before the fixture takes it down.
  gate.ReleaseHeld();
}

TEST_F(SdkTest, MilestonesGoInTheNewPlayerRangeUntilTheCityLaunchAcrossLaunches) {
  // A tag left in the preferences by an earlier run would change the range from the first
  // milestone on.
  store::PlayerPrefs::DeleteKey("OldUerTagID");
  AnalyzeReport::TrackLoss(1001);
  AnalyzeReport::TrackLoss(20003);
  client = std::make_unique<ClientState>();  // the next launch: the preference carries the tag
  EXPECT_EQ(ReportExtrasData::NewUerTagId(), 1001);
  AnalyzeReport::TrackLoss(20002);
  AnalyzeReport::TrackLoss(3005);
  // Four milestones give three records: 20003 produces none, and the tag read after the relaunch
  // is still 1001.
  ASSERT_TRUE(stepUntil([&] { return gate.dotLogRecords().size() == 3; }));
  std::vector<std::string> steps;
  for (const auto& post : gate.dotLogRecords()) steps.push_back(codec::ParseJson(post.body)->at("StepId"));
  // Sorted so that the check does not depend on the order in which the posts arrive.
  std::ranges::sort(steps);
  // 1001 and 20002 are sent as 10000000 plus the milestone, giving 10001001 and 10020002. After
  // 20002 the base becomes 20000000, so 3005 goes out as 20003005.
  EXPECT_THAT(steps, ElementsAre("10001001", "10020002", "20003005"));
}

TEST_F(SdkTest, NetworkStepsAreTrackedOnTheTrackedStagesOncePerUrlAndCode) {
  struct Case {
    const char* stage;
    bool tracked;
  };
  // "Production" begins with "Product" yet is not tracked, so the stage name has to match whole,
  // not by its start.
  for (const Case c : {Case{"Product", true}, Case{"Master", true}, Case{"Production", false}, Case{"Develop", false}}) {
    useStage(c.stage);
    EXPECT_EQ(AnalyzeReport::NeedTrack(), c.tracked) << c.stage;
  }
  useStage("Product");
  calls.clear();
  // Two steps with the same url and code -1 make one host call between them. After CleanCache the
  // same step makes another, so it was the remembered entry that held it back.
  AnalyzeReport::TrackNetState("15_check_update_begin", "http://g/x", "{}", -1, "");
  AnalyzeReport::TrackNetState("25_check_update_end", "http://g/x", "", -1, "");
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_THAT(calls.front(), ::testing::StartsWith(R"(host call trackEvent("login_process", "{"user_server_id")"));
  AnalyzeReport::CleanCache();
  AnalyzeReport::TrackNetState("25_check_update_end", "http://g/x", "", -1, "");
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SdkTest, PendingCrashReportsGoWholeOrAreRemovedUnsentAndStayUntilAcknowledged) {
  // The smallest report taken as complete: the magic line first and the end line, with its line
  // feed, last.
  const std::string whole = std::string(CrashReportFormat::kMagicLine) + "\nsignal: 11 SIGSEGV\nlog:\n" +
                            std::string(CrashReportFormat::kEndLine) + "\n";
  struct Case {
    const char* name;
    std::string text;
    int status;
    bool sent;
    bool kept;
  };
  // Cutting 5 characters removes the last line feed and breaks the end line. The "too big" text
  // has both marker lines right and exceeds kMaxBytes through its filling alone, so size is the
  // sole reason to refuse it.
  const Case cases[] = {
      {"whole", whole, 200, true, false},
      {"not acknowledged", whole, 500, true, true},
      {"cut short", whole.substr(0, whole.size() - 5), 200, false, false},
      {"foreign", "core dump\n" + std::string(CrashReportFormat::kEndLine) + "\n", 200, false, false},
      {"too big", std::string(CrashReportFormat::kMagicLine) + "\n" + std::string(CrashReportFormat::kMaxBytes, 'x') +
                      "\n" + std::string(CrashReportFormat::kEndLine) + "\n",
       200, false, false},
  };
  // The gate keeps its reports over all the cases, so each case is measured against the number
  // sent before it.
  std::size_t sentBefore = 0;
  for (const Case& c : cases) {
    const std::string file = std::string(CrashReports::kFolderName) + "/earlier.crash";
    writeDoc(file, c.text);
    gate.SetCrashStatus(c.status);
    // Without this the "Crash report" line of an earlier case would end the wait below too soon.
    log_.clear();
    CrashReports::SendPending(gate.url() + tools::GateServer::kCrashPath, "app");
    if (c.sent) {
      // Waits for the log line as well as the report, because the file is kept or removed only
      // once the client has the gate's answer.
      ASSERT_TRUE(stepUntil([&] { return gate.crashReports().size() == sentBefore + 1 && log_.contains("Crash report"); }))
          << c.name;
      EXPECT_EQ(codec::ParseJson(gate.crashReports().back().body)->at("report"), c.text) << c.name;
      ++sentBefore;
    }
    // No frame is stepped for an unsent case, so its file must be gone by the time SendPending
    // returns.
    EXPECT_EQ(gate.crashReports().size(), sentBefore) << c.name;
    EXPECT_EQ(docExists(file), c.kept) << c.name;
  }
}

TEST_F(SdkTest, ThePublicIpIsTheEchoedAddressWithoutLineFeedsAndAnOversizedAnswerIsRefused) {
  struct Case {
    const char* name;
    // Unset leaves the gate's own echo in place, which answers with the address the request came
    // from.
    std::optional<std::string> body;
    std::string before;
    std::string stored;
  };
  const Case cases[] = {
      {"the caller's address", std::nullopt, "", "127.0.0.1"},
      {"line feeds inside", "203.0.\r\n113.7\n", "", "203.0.113.7"},
      {"ten megabytes", std::string(10 * 1024 * 1024, '1'), "203.0.113.7", "203.0.113.7"},
  };
  for (const Case& c : cases) {
    if (c.body) gate.SetPublicIpBody(*c.body);
    log_.clear();
    sdkState().DevicePublicIp = c.before;
    DeviceInfo::CheckIp();
    // A refused answer leaves the address as it was, so waiting for a change alone would run into
    // the time-out; the log line ends the wait in that case.
    ASSERT_TRUE(stepUntil([&] { return DeviceInfo::GetPublicIp() != c.before || log_.contains("CheckIp: "); }))
        << c.name;
    EXPECT_EQ(DeviceInfo::GetPublicIp(), c.stored) << c.name;
  }
  EXPECT_TRUE(log_.contains("CheckIp: no address from the echo service")) << "the refused answer says so";
}

// Whether this machine's loopback has an IPv6 address (some containers have none).
bool hasIpv6Loopback() {
  const int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in6 loopback{};
  loopback.sin6_family = AF_INET6;
  loopback.sin6_addr = in6addr_loopback;
  // The port is zero from the initialization above, so the system picks a free one and the bind
  // cannot fail over a port in use.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback) == 0;
  ::close(fd);
  return bound;
}

TEST_F(SdkTest, APingToLoopbackMeasuresARoundTripOnEitherFamilyAndAnUnknownNameSaysSo) {
  // Sending echoes may not be permitted to this process; the test is then skipped with the reason
  // instead of failing.
  if (const auto why = IcmpPing::WhyNotAllowed()) GTEST_SKIP() << *why;
  struct Case {
    const char* address;
    int family;
  };
  for (const Case& c : {Case{"127.0.0.1", AF_INET}, Case{"::1", AF_INET6}}) {
    // IPv6 is passed over on its own, so the IPv4 case still counts on a machine without it.
    if (c.family == AF_INET6 && (!hasIpv6Loopback() || IcmpPing::WhyNotAllowed(AF_INET6))) continue;
    // No round trip can be -1, so a value of 0 or more afterwards shows that this ping wrote a new
    // one.
    sdkState().DelayTime = -1;
    log_.clear();
    DeviceInfo::SendPing(c.address);
    // A loopback echo may come back before SendPing returns, so the ping can already be over here.
    ASSERT_TRUE(stepUntil([] { return !sdkState().IsNewPing; })) << c.address;
    EXPECT_GE(DeviceInfo::GetDelayTime(), 0) << c.address << ": " << ::testing::PrintToString(log_.texts());
    // A value at the reply wait or above would be a time-out, not a measured round trip.
    EXPECT_LT(DeviceInfo::GetDelayTime(), IcmpPing::kReplyWait.count()) << c.address;
  }

  // The empty name fails in the resolver itself, without a question to the network.
  DeviceInfo::SendPing("");
  ASSERT_TRUE(stepUntil([] { return !sdkState().IsNewPing; }));
  EXPECT_TRUE(log_.contains("SendPing: \"\" does not resolve"));
}

// A record with one int32 field under the key "a" and one string field.
struct Probe final : JsonSerializable {
  // Optional, so that a field never filled can be told from one filled with 0.
  std::optional<std::int32_t> A;
  std::optional<std::string> Name;
  static const JsonField kJsonFields[2];
  std::span<const JsonField> JsonFields() const override { return kJsonFields; }
};
// Each entry ties a member name to its JSON key: Fill reads by the key, and ToString writes by it.
const JsonField Probe::kJsonFields[2] = {JsonFieldOf<&Probe::A>("A", {"a"}),
                                         JsonFieldOf<&Probe::Name>("Name", {"name"})};

TEST_F(SdkTest, ARecordFillConvertsEachKnownKeyAndLeavesABadValueUnsetWithOneLine) {
  struct Case {
    const char* json;
    std::optional<std::int32_t> a;
    std::size_t lines;
  };
  // The text "7" converts, but 5.5 is not rounded, and 3000000000, above the int32 maximum of
  // 2147483647, is not wrapped. An unknown key such as "b" is passed over without a line.
  const Case cases[] = {
      {R"({"a": 5})", 5, 0},           {R"({"a": "7"})", 7, 0},         {R"({"a": "five"})", std::nullopt, 1},
      {R"({"a": 5.5})", std::nullopt, 1}, {R"({"a": 3000000000})", std::nullopt, 1}, {R"({"a": [5]})", std::nullopt, 1},
      {R"({"b": 5})", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    log_.clear();
    Probe probe;
    probe.Fill(std::string_view(c.json));
    EXPECT_EQ(probe.A, c.a) << c.json;
    EXPECT_EQ(log_.texts().size(), c.lines) << c.json;
  }
  Probe probe;
  probe.Fill(std::string_view(R"({"a": "x", "name": "n"})"));
  EXPECT_EQ(probe.Name, "n") << "a bad value does not stop the next field";
  EXPECT_EQ(probe.ToString(), R"({"name":"n"})") << "unset fields are left out";

  // Text that does not parse is reported like a JSON null. An array does parse, and is refused for
  // not being an object.
  for (const auto& [text, error] : {std::pair{"null", "json cannot be null"}, std::pair{"not json", "json cannot be null"},
                                    std::pair{"[1]", "we take Dictionary<string,object> only"}}) {
    try {
      Probe().Fill(std::string_view(text));
      // Reached when Fill does not throw; without it a text that was wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << text << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), error) << text;
    }
  }
}

TEST_F(SdkTest, ResultRecordsNestTheAccountAndItsListAndWriteBothKindsOfDict) {
  OrvBaseResult result;
  result.Fill(std::string_view(
      R"({"code": 0, "message": 3, "data": {"accountId": 7, "bindInfos": ["google", "vk"], "channel": "1"}})"));
  ASSERT_TRUE(result.Data);
  EXPECT_EQ(result.Data->AccountId, 7);
  EXPECT_EQ(result.Data->BindInfos, (std::vector<std::string>{"google", "vk"}));
  // NamedJsonDict writes the JSON keys, such as "accountId", while JsonDict below writes the
  // member names, such as "AccountId".
  EXPECT_EQ(result.NamedJsonDict(),
            codec::ParseJson(R"({"code":0,"message":3,"data":{"accountId":7,"bindInfos":["google","vk"],"channel":"1"}})"));
  EXPECT_EQ(result.JsonDict().at("Data").at("AccountId"), 7) << "nested records follow the same rule";
  EXPECT_TRUE(result.JsonDict().contains("Code"));

  AccountData account(std::string_view(R"({"bindInfos": ["apple"]})"));
  account.Fill(std::string_view(R"({"bindInfos": ["google"]})"));
  EXPECT_EQ(account.BindInfos, (std::vector<std::string>{"apple"})) << "a list is only filled while empty";
}

TEST_F(SdkTest, TheSupportServiceStartsThroughTheHostAndItsCallbacksComeBack) {
  // Stored before the start, as the initialized callback further down hands this token to the
  // host.
  sdkState().FcmToken = "token-1";
  AIHelpTool::Instance().InitAiHelp();
  const SdkSettings& settings = SdkSettings::Current();
  // The last argument, "en", is the initial CurLan of the state. The push token is not among the
  // calls yet.
  EXPECT_THAT(calls, ElementsAre(R"(host call supportInit(")" + settings.SupportDomain + R"(", ")" +
                                 settings.SupportAppIdAndroid + R"(", "en"))"));
  for (const std::string& call : calls) EXPECT_EQ(call.find(settings.SupportAppKey), std::string::npos);
  calls.clear();
  ASSERT_TRUE(host::NativeHost::SendMessage("SDKHelper", AIHelpTool::kInitializedCallback, ""));
  // The token goes out on the service's own report that it is initialized, not during InitAiHelp.
  EXPECT_THAT(calls, ElementsAre(R"(host call supportSetPushToken("token-1", "firebase"))"));
  ASSERT_TRUE(host::NativeHost::SendMessage("SDKHelper", AIHelpTool::kUnreadCountCallback, "3"));
  EXPECT_EQ(sdkState().UnreadMsgNum, 3);
  EXPECT_TRUE(log_.contains("GMOnMessage"));
  ASSERT_TRUE(host::NativeHost::SendMessage("SDKHelper", AIHelpTool::kUnreadCountCallback, "many"));
  EXPECT_EQ(sdkState().UnreadMsgNum, 3) << "a count that is not a number changes nothing";
}

TEST_F(SdkTest, EachConversationKindReachesTheHostWithItsStoryAndHumanButton) {
  struct Case {
    std::function<void()> open;
    std::string call;
  };
  // Kind 2 opens "human", 1 opens "bot", and a number outside these, here 7, falls to "default"
  // with the last flag false. The two static forms take no kind and add the story "LoginIssues".
  const Case cases[] = {
      {[] { AIHelpTool::Instance().ShowConversation(2, "hi"); }, R"(supportShowConversation("human", "", "hi", true))"},
      {[] { AIHelpTool::Instance().ShowConversation(1, "hi"); }, R"(supportShowConversation("bot", "", "hi", true))"},
      {[] { AIHelpTool::Instance().ShowConversation(7, "hi"); }, R"(supportShowConversation("default", "", "hi", false))"},
      {[] { AIHelpTool::ShowConversation("hi"); }, R"(supportShowConversation("human", "LoginIssues", "hi", true))"},
      {[] { AIHelpTool::ShowConversationBot("hi"); }, R"(supportShowConversation("bot", "LoginIssues", "hi", true))"},
  };
  for (const Case& c : cases) {
    calls.clear();
    c.open();
    EXPECT_THAT(calls, ElementsAre("host call " + c.call));
  }
}

TEST_F(SdkTest, DeviceInfoOpensAddressesThroughTheHostAndSwitchesTheConsoleLog) {
  std::vector<std::string> opened;
  host::UrlOpener::SetOpenURLHook([&opened](std::string_view url) { opened.emplace_back(url); });
  DeviceInfo::OpenUrl("https://support.example/faq");
  // The hook captures a local list by reference, so it is removed before the test leaves that
  // scope.
  host::UrlOpener::SetOpenURLHook({});
  EXPECT_THAT(opened, ElementsAre("https://support.example/faq"));

  ::testing::internal::CaptureStdout();
  DeviceInfo::CloseCSLog();
  log::EngineLog::Write(log::LogKind::Message, "while closed");
  DeviceInfo::OpenCSLog();
  log::EngineLog::Write(log::LogKind::Message, "while open");
  // Also ends the capture, so that failure messages from the checks below reach the real console.
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(console.find("while closed"), std::string::npos);
  EXPECT_NE(console.find("while open"), std::string::npos);
  EXPECT_TRUE(log_.contains("while closed")) << "only the console is switched, subscribers still hear it";

  const std::string version = DeviceInfo::GetGlesVersion();
  // A machine without a render context has no version to report, and an empty text is then the
  // expected answer.
  if (render::RenderContext::Available()) {
    EXPECT_THAT(version, ::testing::StartsWith("OpenGL ES"));
  } else {
    EXPECT_EQ(version, "");
  }
}

TEST_F(SdkTest, TheConfirmAnswerRunsTheNamedActionOnceAndIgnoresUnknownIdsAndBadTexts) {
  // Makes the scene object named "SDKHelper", which SendMessage addresses below.
  SDKHelper::Instance();
  std::vector<std::string> ran;
  const auto confirmed = SDKProxy::AddConfirm([&] { ran.push_back("confirm 1"); }, [&] { ran.push_back("cancel 1"); });
  const auto cancelled = SDKProxy::AddConfirm([&] { ran.push_back("confirm 2"); }, [&] { ran.push_back("cancel 2"); });
  // The first two answers run an action each. The third repeats an id already used up, 99 was
  // never issued, and the last two have no line feed or no number before it.
  for (const std::string& answer :
       {std::to_string(confirmed) + "\n1", std::to_string(cancelled) + "\n0", std::to_string(confirmed) + "\n1",
        std::string("99\n1"), std::string("no line feed"), std::string("x\n1")}) {
    // The message counts as delivered even when its text is ignored, so the result says nothing
    // about whether an action ran.
    ASSERT_TRUE(host::NativeHost::SendMessage("SDKHelper", "callback_showConfirm", answer)) << answer;
  }
  EXPECT_THAT(ran, ElementsAre("confirm 1", "cancel 2"));
  // The ignored answers must leave nothing behind, and each used pair goes with both its actions,
  // not just the one that ran.
  EXPECT_TRUE(sdkState().showConfirmCallback.empty());
}

TEST_F(SdkTest, ThePlatformProxyReachesTheHostAndTheBaseProxySaysItHasNoImplementation) {
  SDKProxy::Instance().Call("openStore", {"id-1"});
  EXPECT_THAT(calls, ElementsAre(R"(host call openStore("id-1"))"));
  SDKProxy base;
  base.Call("openStore", {"id-1"});
  EXPECT_TRUE(log_.contains("Need To Extend：未实现调用openStore"));
  EXPECT_THROW(base.CallTyped("openStore", {}), std::logic_error);
  // Still the one call made through Instance, so neither call on the base proxy reached the host.
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace ashen
