// The demo's game server as the framework's socket client meets it: a login is answered with a
// plain frame and a gzip-compressed batch of notices, all decodable with the demo protocol.
#include "tools/demo/demo_game_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "demo.pb.h"
#include "net/message_pool.h"
#include "net/net_event_queues.h"
#include "net/socket_client.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

using demo::DemoGameServer;

// Polls until `probe` gives a value or ten seconds have passed.
template <typename Probe>
auto WaitFor(Probe probe) -> decltype(probe()) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto value = probe();
    if (value || std::chrono::steady_clock::now() > deadline) return value;
    std::this_thread::yield();
  }
}

template <typename Proto>
Proto Decode(const Message& received) {
  Proto proto;
  EXPECT_TRUE(proto.ParseFromArray(received.Data.Buffer(), received.Data.WritePosition()));
  return proto;
}

template <typename Proto>
std::string Encode(const Proto& proto) {
  return proto.SerializeAsString();
}

TEST(DemoGameServerTest, ALoginIsAnsweredAndFollowedByACompressedBatchOfNotices) {
  testing::LogCapture log;
  MessagePool pool{64, 8192, 8, 65536};
  NetEventQueues queues{pool};
  DemoGameServer server;
  SocketClient client(queues);
  client.ConnectServer("127.0.0.1", server.Port());
  ASSERT_EQ(WaitFor([&] { return queues.TryDequeueConnEvent(); }), ConnEvent::Connected);

  ::demo::LoginRequest login;
  login.set_account("demo");
  login.set_content_version("1.0.1766486400");
  const std::string payload = Encode(login);
  client.WriteMessage({reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()},
                      DemoGameServer::kLoginRequest, 7, 0);

  const auto answer = WaitFor([&] { return queues.TryDequeueMessage(); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->MsgId, DemoGameServer::kLoginAnswer);
  EXPECT_EQ(answer->ReqId, 7) << "the answer carries the request's id";
  const auto decoded = Decode<::demo::LoginAnswer>(*answer);
  EXPECT_TRUE(decoded.accepted());
  EXPECT_EQ(decoded.greeting(), "welcome, demo on content 1.0.1766486400");

  for (int sequence = 1; sequence <= DemoGameServer::kNoticesPerBatch; ++sequence) {
    const auto notice = WaitFor([&] { return queues.TryDequeueMessage(); });
    ASSERT_TRUE(notice) << "notice " << sequence;
    EXPECT_EQ(notice->MsgId, DemoGameServer::kServerNotice);
    EXPECT_EQ(notice->PacketId, answer->PacketId + 1) << "the batch is one frame of its own";
    EXPECT_EQ(Decode<::demo::ServerNotice>(*notice).sequence(), sequence);
  }

  ::demo::NoticesRead read;
  read.set_count(DemoGameServer::kNoticesPerBatch);
  const std::string readPayload = Encode(read);
  client.WriteMessage({reinterpret_cast<const std::uint8_t*>(readPayload.data()), readPayload.size()},
                      DemoGameServer::kNoticesRead, 8, 0);
  EXPECT_TRUE(WaitFor([&] { return server.noticesReadAnswers() == 1; }));
  EXPECT_EQ(server.logins(), 1u);
  EXPECT_EQ(server.messagesSent(), 1u + DemoGameServer::kNoticesPerBatch);
  EXPECT_EQ(server.messagesReceived(), 2u);
  client.Close(false);
}

}  // namespace
}  // namespace ashen
