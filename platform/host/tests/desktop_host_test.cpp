#include "platform/host/desktop_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/support/log_capture.h"

namespace ashen::host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A scene object's component that writes down every host message it is sent.
class Inbox final : public engine::Component, public MessageReceiver {
 public:
  bool ReceiveHostMessage(std::string_view method, const std::string& text) override {
    received.push_back(std::string(method) + ":" + text);
    return true;
  }
  std::vector<std::string> received;
};

struct DesktopHostTest : ::testing::Test {
  Inbox& objectNamed(const std::string& name) {
    objects.push_back(engine::GameObject::Create(name));
    return *objects.back()->AddComponent<Inbox>();
  }
  DesktopHost& install(HostScript script) {
    auto host = std::make_unique<DesktopHost>(std::move(script));
    DesktopHost& installed = *host;
    NativeHost::Install(std::move(host));
    return installed;
  }
  void TearDown() override { NativeHost::Install(nullptr); }

  testing::LogCapture log;
  engine::Engine engine;
  std::vector<std::shared_ptr<engine::GameObject>> objects;
};

TEST_F(DesktopHostTest, WithoutAScriptEveryCallIsLoggedAndInitSucceedsToTheRegisteredReceiver) {
  Inbox& listener = objectNamed("Listener");
  const HostArg registration[] = {std::string("Listener")};
  NativeHost::Current().Call("registerReceiver", registration);
  const HostArg init[] = {std::string("12"), std::string("3"), false};
  NativeHost::Current().Call("requestInit", init);
  EXPECT_TRUE(log.contains(R"(host call requestInit("12", "3", false))"));
  EXPECT_TRUE(listener.received.empty()) << "answers come on a later frame";

  engine.RunFrames(2);
  EXPECT_THAT(listener.received, ElementsAre("SetKeyboardHeight:0", R"(OrvNativeBack:{"event_name":"onInitSuccess"})"));
}

TEST_F(DesktopHostTest, AScriptedAnswerGoesToItsObjectAfterItsFrames) {
  auto parsed = HostScript::Parse(R"({
    "answers": {"requestLogin": [{"object": "Other", "method": "OrvNativeBack",
                                  "text": {"event_name": "onLoginSuccess"}, "delayFrames": 3}]},
    "returns": {"getDeviceID": "desk-1", "requestIsBindGoogle": true},
    "keyboardHeight": 320, "notificationPermission": false})");
  ASSERT_TRUE(std::holds_alternative<HostScript>(parsed)) << std::get<std::string>(parsed);
  install(std::get<HostScript>(std::move(parsed)));
  Inbox& other = objectNamed("Other");

  NativeHost::Current().Call("requestLogin", std::span<const HostArg>{});
  engine.RunFrames(2);
  EXPECT_TRUE(other.received.empty());
  engine.RunFrames(1);
  EXPECT_THAT(other.received, ElementsAre(R"(OrvNativeBack:{"event_name":"onLoginSuccess"})"));

  EXPECT_EQ(TextOf(NativeHost::Current().CallTyped("getDeviceID", {})), "desk-1");
  EXPECT_TRUE(BoolOf(NativeHost::Current().CallTyped("requestIsBindGoogle", {})));
  EXPECT_FALSE(BoolOf(NativeHost::Current().CallTyped("requestNotificationPermission", {})));
  EXPECT_EQ(TextOf(NativeHost::Current().CallTyped("unscripted", {})), "");
}

TEST_F(DesktopHostTest, AScriptThatDoesNotParseNamesItsLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  for (const Case& c : {Case{"{\n  \"answers\": {\n    \"requestInit\": [}\n}", "line 3"},
                        Case{"[1, 2]", "line 1: the script is not a JSON object"},
                        Case{R"({"answers": {"requestInit": [{"delayFrames": "soon"}]}})", "wrong type"}}) {
    const auto parsed = HostScript::Parse(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
    EXPECT_THAT(std::get<std::string>(parsed), HasSubstr(c.says));
  }
}

TEST_F(DesktopHostTest, NotificationsArriveAtTheirTimeAndALaterOneWithTheSameIdReplacesTheFirst) {
  Inbox& helper = objectNamed("SDKHelper");
  const auto schedule = [](std::int32_t id, std::string intent, std::int64_t delayMs) {
    const HostArg args[] = {id, std::string("t"), std::string("c"), std::string("default"), std::move(intent), delayMs};
    NativeHost::Current().Call("scheduleNotification", args);
  };
  schedule(7, "first", 3'600'000);
  schedule(7, "second", 3'600'000);
  schedule(8, "soon", 1000);

  engine.RunFor(2.0);
  EXPECT_THAT(helper.received, ElementsAre(R"(OnNotificationReceived:{"id":8,"intentData":"soon"})"));
  engine.RunFor(3600.0, 1.0);
  EXPECT_THAT(helper.received.back(), R"(OnNotificationReceived:{"id":7,"intentData":"second"})");
  EXPECT_EQ(helper.received.size(), 2u);
}

TEST_F(DesktopHostTest, CancellingDropsEveryScheduledNotification) {
  Inbox& helper = objectNamed("SDKHelper");
  const HostArg args[] = {std::int32_t{1}, std::string("t"), std::string("c"), std::string("default"),
                          std::string("x"), std::int64_t{10}};
  NativeHost::Current().Call("scheduleNotification", args);
  NativeHost::Current().Call("cancelAllNotifications", {});
  engine.RunFor(1.0);
  EXPECT_TRUE(helper.received.empty());
}

}  // namespace
}  // namespace ashen::host
