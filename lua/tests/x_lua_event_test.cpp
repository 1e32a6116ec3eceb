// XLuaEvent: handlers, delivery on the main thread at once, and delivery of events raised by
// other threads one per frame in raising order.
#include "lua/x_lua_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "lua/tests/lua_host_fixture.h"

namespace ashen::testing {
namespace {

using ::testing::ElementsAre;

class XLuaEventTest : public LuaHostTest {
 protected:
  XLuaEventTest() {
    lua().DoString(R"(
      seen = {}
      function record(tag) return function(...) seen[#seen + 1] = tag .. ":" .. table.concat({...}, ",") end end
    )");
  }
  void add(const std::string& name, const std::string& tag, bool persistent = false) {
    auto handler = lua().Env().DoString("return record('" + tag + "')").at(0).As<lua::LuaFunction>();
    if (persistent) {
      XLuaEvent::AddNotOnceEvent(name, std::move(handler));
    } else {
      XLuaEvent::AddEvent(name, std::move(handler));
    }
  }
  std::vector<std::string> seen() { return eval<std::vector<std::string>>("seen"); }
};

TEST_F(XLuaEventTest, EventsFromAnotherThreadArriveOnePerFrameInOrder) {
  add("DownSpeedEvent", "speed", true);
  std::thread worker([] {
    for (const char* speed : {"1.0K/s", "2.0K/s", "3.0K/s"}) XLuaEvent::CallEvent("DownSpeedEvent", {std::string(speed)});
  });
  worker.join();
  EXPECT_THAT(seen(), ElementsAre()) << "nothing reaches Lua off the main thread";
  EXPECT_TRUE(capture.contains("不是主线程，先缓存DownSpeedEvent"));

  XLuaEvent::Update();
  EXPECT_THAT(seen(), ElementsAre("speed:1.0K/s"));
  XLuaEvent::Update();
  EXPECT_THAT(seen(), ElementsAre("speed:1.0K/s", "speed:2.0K/s"));
  XLuaEvent::Update();
  XLuaEvent::Update();
  EXPECT_THAT(seen(), ElementsAre("speed:1.0K/s", "speed:2.0K/s", "speed:3.0K/s"));
  EXPECT_TRUE(capture.contains("是主线程，开始调用, DownSpeedEvent"));
}

TEST_F(XLuaEventTest, UpdateOffTheMainThreadDeliversNothing) {
  add("SDK", "sdk");
  std::thread worker([] {
    XLuaEvent::CallEvent("SDK", {std::string("{}")});
    XLuaEvent::Update();
  });
  worker.join();
  EXPECT_THAT(seen(), ElementsAre());
  XLuaEvent::Update();
  EXPECT_THAT(seen(), ElementsAre("sdk:{}"));
}

TEST_F(XLuaEventTest, AMainThreadEventIsDeliveredInsideCallEvent) {
  add("GMOnMessage", "gm", true);
  XLuaEvent::CallEvent("GMOnMessage", {std::int64_t{1}});
  EXPECT_THAT(seen(), ElementsAre("gm:1"));
  EXPECT_TRUE(capture.contains("InnerCallEvent开始调用: GMOnMessage"));
}

TEST_F(XLuaEventTest, OneShotAndPersistentHandlers) {
  add("ReciveNotify", "first");
  add("ReciveNotify", "second");  // the first registration stays
  add("SDK", "persistent", true);
  XLuaEvent::CallEvent("ReciveNotify", {std::string("a")});
  XLuaEvent::CallEvent("ReciveNotify", {std::string("b")});
  XLuaEvent::CallEvent("SDK", {std::string("x")});
  XLuaEvent::CallEvent("SDK", {std::string("y")});
  EXPECT_THAT(seen(), ElementsAre("first:a", "persistent:x", "persistent:y"));
}

TEST_F(XLuaEventTest, AOneShotHandlerRemovesThePersistentOneOfItsName) {
  add("START_LUA_CALLBACK", "once");
  add("START_LUA_CALLBACK", "always", true);
  XLuaEvent::CallEvent("START_LUA_CALLBACK", {std::string("1")});
  XLuaEvent::CallEvent("START_LUA_CALLBACK", {std::string("2")});
  EXPECT_THAT(seen(), ElementsAre("once:1"));
}

TEST_F(XLuaEventTest, LuaRegistersAndRaisesEventsItself) {
  lua().DoString(R"(
    Client.XLuaEvent.AddNotOnceEvent("Ping", function(a, b) pinged = a .. b end)
    Client.XLuaEvent.CallEvent("Ping", { "po", "ng" })
  )");
  EXPECT_EQ(eval<std::string>("pinged"), "pong");
  lua().DoString("Client.XLuaEvent.RemoveEvent('Ping') Client.XLuaEvent.CallEvent('Ping', { 'x', 'y' })");
  EXPECT_EQ(eval<std::string>("pinged"), "pong");
}

TEST_F(XLuaEventTest, ClearDropsHandlersAndQueuedEvents) {
  add("SDK", "sdk", true);
  std::thread worker([] { XLuaEvent::CallEvent("SDK", {std::string("queued")}); });
  worker.join();
  XLuaEvent::Clear();
  add("SDK", "after");
  XLuaEvent::Update();
  EXPECT_THAT(seen(), ElementsAre());
}

}  // namespace
}  // namespace ashen::testing
