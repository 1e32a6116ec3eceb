// NetworkManager's socket side: what reaches the Lua module "Framework/Net/Network" each frame,
// in which order and how much, through the local game server and the queues' own entry points;
// and a Lua client that logs in over the wire with a protobuf schema and survives a drop.
#include "net/network_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "app/client_lua_classes.h"
#include "game_messages.pb.h"
#include "lua/x_lua_mgr.h"
#include "net/socket_client.h"
#include "platform/codec/bytes.h"
#include "platform/engine/engine.h"
#include "platform/lua/lua_raw_pointer.h"
#include "resource/util.h"
#include "tests/support/log_capture.h"
#include "tools/gameserver/game_server.h"

namespace ashen {
namespace {

namespace gs = gameserver;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Writes down every call into the module, with the payload read through its address.
constexpr const char* kRecordingModule = R"(
  local pb, unsafe = require "pb", require "pb.unsafe"
  calls = {}
  local M = {}
  function M.OnConnect(self) assert(self == M) calls[#calls + 1] = "connect" end
  function M.OnDisconnect(self) assert(self == M) calls[#calls + 1] = "disconnect" end
  function M.OnSocket(self, packetId, msgId, reqId, data, length)
    assert(self == M)
    if msgId == failOn then failOn = nil error("cannot handle message " .. msgId) end
    local payload = pb.result(unsafe.slice(data, length))
    calls[#calls + 1] = string.format("socket %d %d %d %s", packetId, msgId, reqId, payload)
  end
  return M
)";

class NetworkManagerTest : public ::testing::Test {
 protected:
  NetworkManagerTest() {
    XLuaMgr::SetLuaSource([this](const std::string& name) -> std::optional<codec::Bytes> {
      const auto found = sources.find(name);
      if (found == sources.end()) return std::nullopt;
      return codec::ToBytes(found->second);
    });
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
    sources[NetworkManager::kNetworkModule] = kRecordingModule;
    manager = NetworkManager::EnsureCreated();
  }
  ~NetworkManagerTest() override {
    NetworkManager::Dispose();
    lua().DisposeEnv();
    EXPECT_FALSE(lua().HasEnv()) << "a Lua function is still referenced from C++";
    XLuaMgr::SetLuaSource({});
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }
  std::vector<std::string> calls() { return eval<std::vector<std::string>>("calls"); }

  // Runs frames until `done` holds, handing the processor to the I/O thread between frames.
  template <typename Done>
  bool runUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Step(1.0 / 30);
      std::this_thread::yield();
    }
    return true;
  }

  // Connects, waits for "OnConnect" and forgets the calls so far.
  void connect() {
    manager->ConnectServer("127.0.0.1", server.Port());
    ASSERT_TRUE(runUntil([&] { return !calls().empty(); }));
    ASSERT_THAT(calls(), ElementsAre("connect"));
    lua().DoString("calls = {}");
  }

  // A message as the socket thread would queue it: packet id 9, request id ten times msgId.
  static void queueMessage(std::uint32_t msgId, const std::string& payload) {
    const ByteBuffer buffer(std::vector<std::uint8_t>(payload.begin(), payload.end()), false);
    NetworkManager::AddEvent(9, msgId, static_cast<std::int32_t>(msgId) * 10, buffer, buffer.Count());
  }

  testing::LogCapture capture;
  gs::GameServer server;
  engine::Engine engine;
  std::map<std::string, std::string> sources;
  NetworkManager* manager = nullptr;
};

TEST_F(NetworkManagerTest, EventsQueuedWhileNoModuleIsBoundAreNeverDelivered) {
  NetworkManager::AddConnEvent(ConnEvent::Disconnected);
  queueMessage(1, "early");
  engine.RunFrames(3);
  connect();

  NetworkManager::DisposeLuaTable();
  queueMessage(2, "unbound");
  NetworkManager::AddConnEvent(ConnEvent::Disconnected);
  engine.RunFrames(3);
  EXPECT_THAT(calls(), ElementsAre());

  // Connecting again drops what waited and binds the module anew.
  connect();
  engine.RunFrames(3);
  EXPECT_THAT(calls(), ElementsAre());
}

TEST_F(NetworkManagerTest, ConnectionEventsComeFirstAndReachLuaThenTheSubscribers) {
  connect();
  std::vector<bool> heard;
  const int subscription = manager->AddConnectEvent([&heard](bool connected) { heard.push_back(connected); });
  lua().DoString(R"(
    luaSubscription = Client.NetworkManager.Instance:AddConnectEvent(function(connected)
      calls[#calls + 1] = "event " .. tostring(connected)
    end)
  )");
  queueMessage(1, "one");
  NetworkManager::AddConnEvent(ConnEvent::Disconnected);
  NetworkManager::AddConnEvent(ConnEvent::Connected);
  NetworkManager::AddConnEvent(static_cast<ConnEvent>(7));
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("disconnect", "event false", "connect", "event true", "socket 9 1 10 one"));
  EXPECT_THAT(heard, ElementsAre(false, true));

  // Lua's subscriptions end with the Lua world; the framework's stay.
  NetworkManager::DisposeLuaTable();
  lua().DoString("calls = {}");
  connect();
  EXPECT_THAT(heard, ElementsAre(false, true, true));
  manager->RemoveConnectEvent(subscription);
  NetworkManager::AddConnEvent(ConnEvent::Connected);
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("connect"));
  EXPECT_THAT(heard, ElementsAre(false, true, true));
}

// Scripts subscribe to ConnectEvent with "+" and unsubscribe with "-" and the same function; a
// function subscribed twice hears twice until it is removed twice.
TEST_F(NetworkManagerTest, ScriptsSubscribeToConnectEventWithPlusAndMinus) {
  connect();
  lua().DoString(R"(
    manager = Client.NetworkManager.Instance
    function Heard(connected) calls[#calls + 1] = "heard " .. tostring(connected) end
    manager:ConnectEvent("+", Heard)
    manager:ConnectEvent("+", Heard)
    manager:ConnectEvent("+", function() calls[#calls + 1] = "other" end)
    Client.NetworkManager.AddConnEvent(Client.ConnEvent.Disconnected)
  )");
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("disconnect", "heard false", "heard false", "other"));
  lua().DoString(R"(
    calls = {}
    manager:ConnectEvent("-", Heard)
    manager:ConnectEvent("-", function() end)  -- never subscribed: nothing happens
    Client.NetworkManager.AddConnEvent(Client.ConnEvent.Connected)
  )");
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("connect", "heard true", "other"));
  lua().DoString(R"(
    calls = {}
    manager:ConnectEvent("-", Heard)
    Client.NetworkManager.AddConnEvent(Client.ConnEvent.Connected)
    ok, failure = pcall(manager.ConnectEvent, manager, "add", Heard)
    manager = nil
  )");
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("connect", "other"));
  EXPECT_THAT(eval<std::string>("failure"), HasSubstr("\"+\" to subscribe or \"-\" to unsubscribe"));
}

TEST_F(NetworkManagerTest, EachFrameDeliversOneMessageMoreThanTheCap) {
  struct Case {
    std::optional<std::int32_t> cap;
    std::vector<std::size_t> deliveredAfterEachFrame;
  };
  const Case cases[] = {
      {2, {3, 5}},
      {0, {1, 2, 3, 4, 5}},
      {4, {5}},
      {std::nullopt, {5}},
  };
  connect();
  for (const Case& c : cases) {
    lua().Env().Globals().Set("cap", c.cap);
    lua().DoString("calls = {} if cap then Client.NetworkManager.Instance.DispatchMessagePerTick = cap end");
    for (std::uint32_t msgId = 1; msgId <= 5; ++msgId) queueMessage(msgId, "m" + std::to_string(msgId));
    std::vector<std::size_t> delivered;
    for (std::size_t frame = 0; frame < c.deliveredAfterEachFrame.size(); ++frame) {
      engine.Step(1.0 / 30);
      delivered.push_back(calls().size());
    }
    EXPECT_EQ(delivered, c.deliveredAfterEachFrame) << "cap " << c.cap.value_or(-1);
    EXPECT_THAT(calls(), ElementsAre("socket 9 1 10 m1", "socket 9 2 20 m2", "socket 9 3 30 m3", "socket 9 4 40 m4",
                                     "socket 9 5 50 m5"));
  }
  EXPECT_EQ(manager->DispatchMessagePerTick, 4);
}

TEST_F(NetworkManagerTest, AnErrorInOnSocketEndsTheFrameAndTheRestArriveNextFrame) {
  connect();
  lua().DoString("failOn = 2");
  for (std::uint32_t msgId = 1; msgId <= 4; ++msgId) queueMessage(msgId, "m" + std::to_string(msgId));
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("socket 9 1 10 m1"));
  EXPECT_TRUE(capture.contains("cannot handle message 2"));
  engine.Step(1.0 / 30);
  EXPECT_THAT(calls(), ElementsAre("socket 9 1 10 m1", "socket 9 3 30 m3", "socket 9 4 40 m4"));
}

TEST_F(NetworkManagerTest, LuaSendsEachKindOfMessageAndClosesTheConnection) {
  connect();
  lua().DoString(R"(
    local network, unsafe = Client.NetworkManager.Instance, require "pb.unsafe"
    network:SendMessage("plain", 1, 2)
    network:SendMsg("escaped", 3, 4, 1)
    local data, length = unsafe.touserdata("raw")
    network:SendMessageEx(data, length, 5, 6)
  )");
  ASSERT_TRUE(server.WaitForFrames(3));
  const std::vector<gs::ClientFrame> frames = server.ReceivedFrames();
  const Bytes escaped = Util::Escape(codec::ToBytes("escaped"));
  EXPECT_NE(escaped, codec::ToBytes("escaped"));
  EXPECT_EQ(frames[0].msgType, SocketClient::kPlainMessage);
  EXPECT_EQ(frames[0].payload, codec::ToBytes("plain"));
  EXPECT_EQ(frames[1].msgType, SocketClient::kEscapedMessage);
  EXPECT_EQ(frames[1].payload, escaped);
  EXPECT_EQ(frames[2].msgType, SocketClient::kPlainMessage);
  EXPECT_EQ(frames[2].payload, codec::ToBytes("raw"));
  // The server echoes each payload back as one record with packet id 0.
  ASSERT_TRUE(runUntil([&] { return calls().size() == 3; }));
  EXPECT_EQ(calls()[0], "socket 0 1 2 plain");
  EXPECT_EQ(calls()[2], "socket 0 5 6 raw");

  EXPECT_TRUE(eval<bool>("Client.NetworkManager.Instance:IsConnected()"));
  lua().DoString("Client.NetworkManager.Instance:Close()");
  EXPECT_FALSE(manager->IsConnected());
  EXPECT_TRUE(capture.contains("===============  Close socket  ================="));
  engine.Step(1.0 / 30);
  EXPECT_EQ(calls().back(), "disconnect");
}

// A payload from no address (nil, or a NULL address with a length) is a Lua error on a live
// connection, sends nothing, and the connection goes on.
TEST_F(NetworkManagerTest, AMessageFromNoAddressIsALuaErrorAndTheConnectionStays) {
  connect();
  lua().Env().Globals().Set("nowhere", lua::LuaRawPointer{nullptr});
  lua().DoString(R"(
    local network = Client.NetworkManager.Instance
    fromNil, nilError = pcall(function() network:SendMessageEx(nil, 64, 1, 1) end)
    fromNull, nullError = pcall(function() network:SendMessageEx(nowhere, 64, 1, 1) end)
    network:SendMessage("after", 2, 2)
    nowhere = nil
  )");
  EXPECT_TRUE(eval<bool>("not fromNil and nilError:find('light userdata expected, got nil', 1, true) ~= nil"));
  EXPECT_TRUE(eval<bool>("not fromNull and nullError:find('from a null address', 1, true) ~= nil"));
  ASSERT_TRUE(server.WaitForFrames(1));
  const std::vector<gs::ClientFrame> frames = server.ReceivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload, codec::ToBytes("after"));
  EXPECT_TRUE(manager->IsConnected());
}

std::string readDescriptor() {
  std::ifstream file(NET_TEST_DESCRIPTOR, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The game's own network module in miniature: it logs in on every connect, decodes the replies
// in place and reconnects whenever the connection drops.
constexpr const char* kLoginModule = R"(
  local pb, unsafe = require "pb", require "pb.unsafe"
  assert(pb.load(schema))
  local network = Client.NetworkManager.Instance
  log = {}
  local M = {}
  function M.OnConnect()
    log[#log + 1] = "connect"
    network:SendMessage(pb.encode("ashen.net.test.LoginRequest", { account = "player-7", zone = 3 }), 100, #log)
  end
  function M.OnDisconnect()
    log[#log + 1] = "disconnect"
    network:ReConnect()
  end
  function M.OnSocket(_, packetId, msgId, reqId, data, length)
    local reply = unsafe.decode("ashen.net.test.LoginReply", data, length)
    log[#log + 1] = string.format("%d %d %d %s %s %s", packetId, msgId, reqId, tostring(reply.role_id),
                                  reply.greeting, table.concat(reply.heroes, ","))
  end
  return M
)";

TEST_F(NetworkManagerTest, ALuaClientLogsInDecodesTheReplyAndReconnectsAfterADrop) {
  server.SetScript([](const gs::ClientFrame& frame) {
    net::test::LoginRequest request;
    if (!request.ParseFromArray(frame.payload.data(), static_cast<int>(frame.payload.size()))) return gs::Bytes();
    net::test::LoginReply reply;
    reply.set_role_id(700000000001);
    reply.set_greeting("welcome " + request.account());
    reply.add_heroes(request.zone());
    reply.add_heroes(12);
    const std::string bytes = reply.SerializeAsString();
    const std::vector<gs::Record> records = {{frame.reqId, frame.msgId + 1, gs::Bytes(bytes.begin(), bytes.end())}};
    return gs::Frame(gs::Body(gs::kWithPacketId, 7, records));
  });
  sources[NetworkManager::kNetworkModule] = kLoginModule;
  lua().Env().Globals().Set("schema", readDescriptor());
  lua().Env().Globals().Set("serverPort", static_cast<std::int32_t>(server.Port()));
  lua().DoString("Client.NetworkManager.Instance:ConnectServer('127.0.0.1', serverPort)");
  const auto logged = [&](std::size_t count) {
    return runUntil([&] { return eval<std::int32_t>("#log") >= static_cast<std::int32_t>(count); });
  };
  ASSERT_TRUE(logged(2));

  server.CloseClients();
  ASSERT_TRUE(logged(5));
  EXPECT_THAT(eval<std::vector<std::string>>("log"),
              ElementsAreArray({"connect", "7 101 1 700000000001 welcome player-7 3,12", "disconnect", "connect",
                                "7 101 4 700000000001 welcome player-7 3,12"}));
  EXPECT_EQ(server.AcceptedCount(), 2u);
}

}  // namespace
}  // namespace ashen
