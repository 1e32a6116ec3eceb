// SocketClient against the local game server: connecting, framing both ways, the receive
// buffer's growth, the pool's return rules, closing, and malformed streams.
#include "net/socket_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/composite_format.h"
#include "net/message_pool.h"
#include "net/net_event_queues.h"
#include "tests/support/local_ports.h"
#include "tests/support/log_capture.h"
#include "platform/socket/asio.h"
#include "tools/gameserver/game_server.h"

namespace ashen {
namespace {

namespace gs = gameserver;
using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

gs::Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Polls until `probe` gives a value or the patience runs out.
template <typename Probe>
auto waitFor(Probe probe) -> decltype(probe()) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    auto value = probe();
    if (value || std::chrono::steady_clock::now() > deadline) return value;
    std::this_thread::yield();
  }
}

class SocketClientTest : public ::testing::Test {
 protected:
  explicit SocketClientTest(SocketClientSettings settings = {}) : client_(queues_, settings) {}

  std::optional<ConnEvent> nextConnEvent() {
    return waitFor([&] { return queues_.TryDequeueConnEvent(); });
  }
  std::unique_ptr<Message> nextMessage() {
    return waitFor([&] { return queues_.TryDequeueMessage(); });
  }

  void connect(gs::GameServer& server, const char* host = "127.0.0.1") {
    const std::size_t accepted = server.AcceptedCount();
    client_.ConnectServer(host, server.Port());
    ASSERT_EQ(nextConnEvent(), ConnEvent::Connected);
    ASSERT_TRUE(server.WaitForClients(accepted + 1));
    ASSERT_TRUE(client_.IsConnected());
  }

  static gs::Bytes frameOf(std::int32_t packetId, std::vector<gs::Record> records, bool gzip = false) {
    return gs::Frame(gs::Body(gs::kWithPacketId, packetId, records), gzip);
  }

  static void expectMessage(const std::unique_ptr<Message>& message, std::int32_t packetId, std::uint32_t msgId,
                            std::int32_t reqId, const gs::Bytes& payload) {
    ASSERT_TRUE(message);
    EXPECT_EQ(message->PacketId, packetId);
    EXPECT_EQ(message->MsgId, msgId);
    EXPECT_EQ(message->ReqId, reqId);
    EXPECT_EQ(gs::Bytes(message->Data.Buffer(), message->Data.Buffer() + message->Data.WritePosition()), payload);
  }

  testing::LogCapture log_;
  MessagePool pool_{64, 8192, 8, 65536};
  NetEventQueues queues_{pool_};
  gs::GameServer server_;
  SocketClient client_;
};

TEST_F(SocketClientTest, MessagesGoOutFramedAndComeBack) {
  connect(server_);
  EXPECT_TRUE(log_.contains(Format("ConnectServer host: 127.0.0.1, port: {0}", server_.Port())));
  client_.SetPayloadTransform([](std::span<const std::uint8_t> payload) {
    gs::Bytes escaped(payload.begin(), payload.end());
    escaped.push_back('!');
    return escaped;
  });
  const gs::Bytes raw = bytesOf("raw bytes");
  client_.WriteMessage(bytesOf("hello"), 0xFFFFFFF0u, -3, SocketClient::kPlainMessage);
  client_.WriteMessage(bytesOf("secret"), 7, 8, SocketClient::kEscapedMessage);
  client_.WriteMessageEx(raw.data(), static_cast<std::int32_t>(raw.size()), 9, 10);
  client_.WriteMessage({}, 11, 12, SocketClient::kPlainMessage);

  ASSERT_TRUE(server_.WaitForFrames(4));
  const auto frames = server_.ReceivedFrames();
  EXPECT_EQ(frames[0].msgType, 0);
  EXPECT_EQ(frames[1].msgType, 1);
  EXPECT_EQ(frames[1].payload, bytesOf("secret!"));
  EXPECT_EQ(frames[2].msgType, 0);
  expectMessage(nextMessage(), 0, 0xFFFFFFF0u, -3, bytesOf("hello"));
  expectMessage(nextMessage(), 0, 7, 8, bytesOf("secret!"));
  expectMessage(nextMessage(), 0, 9, 10, raw);
  expectMessage(nextMessage(), 0, 11, 12, {});
}

TEST_F(SocketClientTest, AnEmptyTransformResultSendsThePayloadUnchanged) {
  connect(server_);
  client_.SetPayloadTransform([](std::span<const std::uint8_t>) { return gs::Bytes{}; });
  client_.WriteMessage(bytesOf("as is"), 1, 2, SocketClient::kEscapedMessage);
  expectMessage(nextMessage(), 0, 1, 2, bytesOf("as is"));
}

TEST_F(SocketClientTest, TheServerAnswersFromItsScript) {
  server_.SetScript([](const gs::ClientFrame& request) {
    const std::vector<gs::Record> replies = {{request.reqId, request.msgId + 1, request.payload},
                                             {request.reqId, request.msgId + 2, {}}};
    return gs::Frame(gs::Body(gs::kPacketIdZero, 55, replies), true);
  });
  connect(server_);
  client_.WriteMessage(bytesOf("login"), 100, 1, SocketClient::kPlainMessage);
  expectMessage(nextMessage(), 0, 101, 1, bytesOf("login"));
  expectMessage(nextMessage(), 0, 102, 1, {});
}

TEST_F(SocketClientTest, AFrameSplitAcrossWritesIsDeliveredOnce) {
  connect(server_);
  const gs::Bytes frame = frameOf(4, {{1, 2, bytesOf("split me")}});
  for (std::size_t cut = 1; cut < frame.size(); ++cut) {
    const std::size_t cuts[] = {cut};
    server_.SendSplit(frame, cuts);
    expectMessage(nextMessage(), 4, 2, 1, bytesOf("split me"));
  }
  const std::size_t everyByte[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  server_.SendSplit(frame, everyByte);
  expectMessage(nextMessage(), 4, 2, 1, bytesOf("split me"));
  EXPECT_FALSE(queues_.TryDequeueMessage());
}

TEST_F(SocketClientTest, FramesOfOneWriteArriveInOrderWithEveryBodyKind) {
  connect(server_);
  const std::vector<gs::Record> three = {{1, 10, bytesOf("a")}, {2, 20, bytesOf("bb")}, {3, 30, bytesOf("ccc")}};
  const gs::Bytes frames[] = {
      gs::Frame(gs::Body(gs::kDiscardBody, 5, three)),
      gs::Frame(gs::Body(gs::kPacketIdZero, 77, std::vector<gs::Record>{{4, 40, bytesOf("zero")}})),
      frameOf(6, three),
      frameOf(7, three, true),
  };
  server_.Send(gs::Concat(frames));
  expectMessage(nextMessage(), 0, 40, 4, bytesOf("zero"));
  for (const std::int32_t packetId : {6, 7}) {
    expectMessage(nextMessage(), packetId, 10, 1, bytesOf("a"));
    expectMessage(nextMessage(), packetId, 20, 2, bytesOf("bb"));
    expectMessage(nextMessage(), packetId, 30, 3, bytesOf("ccc"));
  }
}

// The reader grows by whole steps of 65536, all of them at once: one growth and one warning for
// a frame, however many steps it needs.
TEST_F(SocketClientTest, AFrameLargerThanTheReaderGrowsItOnceByTheStepsItNeeds) {
  connect(server_);
  gs::Bytes payload(300000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  server_.Send(frameOf(1, {{5, 6, payload}}));
  std::unique_ptr<Message> message = nextMessage();
  expectMessage(message, 1, 6, 5, payload);
  EXPECT_EQ(log_.count("ReaderSize not enough,FastExpandBuffer"), 1u);
  EXPECT_EQ(log_.count("FastExpandBuffer Size: "), 1u);
  EXPECT_TRUE(log_.contains("FastExpandBuffer Size: 327680"));

  // Beyond the big size: the message is not kept on return.
  pool_.Push(std::move(message));
  EXPECT_TRUE(log_.contains("Free Big Message... size: 364544, msg: 6"));
  EXPECT_EQ(pool_.IdleCount(true), 0u);

  log_.clear();
  constexpr std::size_t kFrameAndRecordHeaders = 4 + 1 + 5 + 12;
  payload.resize(SocketClientSettings{}.maxFrameLength + 4 - kFrameAndRecordHeaders, 9);
  server_.Send(frameOf(2, {{7, 8, payload}}));
  expectMessage(nextMessage(), 2, 8, 7, payload);
  EXPECT_EQ(log_.count("ReaderSize not enough,FastExpandBuffer"), 1u);
  EXPECT_EQ(log_.count("FastExpandBuffer Size: "), 1u);
  EXPECT_TRUE(log_.contains(Format("FastExpandBuffer Size: {0}", 16 * 1024 * 1024 + 65536)));
}

// A batch inflating to nearly the limit, from a frame that fits the reader: every record arrives,
// in order, and the inflate buffer's growth is one warning.
TEST_F(SocketClientTest, ACompressedBatchNearTheLimitArrivesWhole) {
  connect(server_);
  constexpr std::uint32_t kRecords = 4000;
  std::vector<gs::Record> records;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    gs::Bytes payload(4096, 0);
    gs::AppendInt(payload, i);
    records.push_back({static_cast<std::int32_t>(i), i * 3, std::move(payload)});
  }
  const gs::Bytes frame = frameOf(3, records, true);
  ASSERT_LT(frame.size(), 131072u);
  server_.Send(frame);
  for (const gs::Record& record : records) {
    std::unique_ptr<Message> message = nextMessage();
    expectMessage(message, 3, record.msgId, record.reqId, record.payload);
    pool_.Push(std::move(message));
  }
  EXPECT_FALSE(queues_.TryDequeueMessage());
  EXPECT_EQ(log_.count("FastExpandBuffer Size: "), 1u);
  EXPECT_FALSE(log_.contains("ReaderSize not enough"));
  EXPECT_TRUE(client_.IsConnected());
}

TEST_F(SocketClientTest, MessagesReturnToThePoolBySize) {
  connect(server_);
  server_.Send(frameOf(1, {{1, 1, gs::Bytes(100, 1)}, {2, 2, gs::Bytes(10000, 2)}}));
  std::unique_ptr<Message> small = nextMessage();
  std::unique_ptr<Message> grown = nextMessage();
  ASSERT_TRUE(small && grown);
  EXPECT_EQ(grown->Data.Size(), 8192 + 9 * 1024);
  pool_.Push(std::move(small));
  pool_.Push(std::move(grown));
  EXPECT_EQ(pool_.IdleCount(false), 1u);
  EXPECT_EQ(pool_.IdleCount(true), 1u);
}

TEST_F(SocketClientTest, CloseQueuesDisconnectedEvenWhenAlreadyClosed) {
  connect(server_);
  client_.Close(true);
  EXPECT_EQ(nextConnEvent(), ConnEvent::Disconnected);
  EXPECT_FALSE(client_.IsConnected());
  client_.Close(true);
  EXPECT_EQ(nextConnEvent(), ConnEvent::Disconnected);
  client_.Close(false);
  EXPECT_FALSE(queues_.TryDequeueConnEvent());
}

TEST_F(SocketClientTest, WritingWhileDisconnectedDropsTheMessage) {
  client_.WriteMessage(bytesOf("lost"), 1, 1, SocketClient::kPlainMessage);
  EXPECT_TRUE(log_.contains("WriteMessage failed, workSocket is disconnected!"));
  EXPECT_EQ(nextConnEvent(), ConnEvent::Disconnected);
}

TEST_F(SocketClientTest, TheServerClosingEndsInDisconnected) {
  connect(server_);
  server_.CloseClients();
  EXPECT_EQ(nextConnEvent(), ConnEvent::Disconnected);
  EXPECT_TRUE(log_.contains("ReceiveCallback failed, bytesRead = 0") || log_.contains("ReceiveCallback Err: "));

  client_.Reconnect();
  EXPECT_EQ(nextConnEvent(), ConnEvent::Connected);
  client_.WriteMessage(bytesOf("again"), 3, 4, SocketClient::kPlainMessage);
  expectMessage(nextMessage(), 0, 3, 4, bytesOf("again"));
}

TEST_F(SocketClientTest, AFailedConnectQueuesDisconnected) {
  client_.ConnectServer("127.0.0.1", testing::ClosedLocalPort());
  EXPECT_EQ(nextConnEvent(), ConnEvent::Disconnected);
  EXPECT_TRUE(log_.contains("ConnectCallback Err: "));
}

// A name with a label of 64 characters, longer than any label may be: the resolver refuses it on
// this machine, without asking a name server.
const std::string kUnresolvableHost = std::string(64, 'x') + ".invalid";

// Failures before the connect starts, whether on the calling thread (the port) or on the I/O
// thread (the name), end the attempt with a warning and no event, and close any connection.
TEST_F(SocketClientTest, AConnectThatCannotStartQueuesNothing) {
  struct Case {
    std::string host;
    std::int32_t port;
    std::string warning;
  };
  for (const Case& failing : {Case{"127.0.0.1", 70000, "ConnectServer Err: port 70000 is out of range"},
                              Case{kUnresolvableHost, server_.Port(), "ConnectServer Err: resolve: "}}) {
    log_.clear();
    client_.ConnectServer(failing.host, failing.port);
    EXPECT_TRUE(waitFor([&] { return !client_.IsConnecting(); })) << failing.host;
    EXPECT_TRUE(log_.contains(failing.warning)) << failing.host;
    EXPECT_FALSE(client_.IsConnected()) << failing.host;
    // The attempt is over, so the next one runs.
    connect(server_);
    EXPECT_FALSE(queues_.TryDequeueConnEvent()) << failing.host;
  }
}

// "localhost" resolves to ::1 or to 127.0.0.1 first, as this machine's resolver orders them.
TEST_F(SocketClientTest, ConnectsByHostName) {
  asio::io_context context;
  const auto first = asio::ip::tcp::resolver(context).resolve("localhost", "0").begin()->endpoint();
  gs::GameServer server(first.address().is_v6());
  connect(server, "localhost");
  EXPECT_TRUE(log_.contains(Format("ConnectServer host: localhost, port: {0}", server.Port())));
  client_.WriteMessage(bytesOf("by name"), 5, 6, SocketClient::kPlainMessage);
  expectMessage(nextMessage(), 0, 5, 6, bytesOf("by name"));
}

// A listener whose backlog is full: a connect to it stays pending until it is closed.
class FullBacklog {
 public:
  FullBacklog() : acceptor_(context_) {
    const asio::ip::tcp::endpoint any(asio::ip::address_v4::loopback(), 0);
    acceptor_.open(any.protocol());
    acceptor_.bind(any);
    acceptor_.listen(0);
    filler_.connect(acceptor_.local_endpoint());
  }
  std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

 private:
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::socket filler_{context_};
};

TEST_F(SocketClientTest, ConnectDuringAnAttemptChangesNothing) {
  FullBacklog pending;
  client_.ConnectServer("127.0.0.1", pending.Port());
  client_.ConnectServer("127.0.0.1", server_.Port());
  client_.Reconnect();
  EXPECT_TRUE(client_.IsConnecting());
  // Closing during the pending connect: no event now, none when the aborted connect completes,
  // and the attempt is over once it has.
  client_.Close(false);
  EXPECT_TRUE(waitFor([&] { return !client_.IsConnecting(); }));
  client_.ConnectServer("127.0.0.1", server_.Port());
  EXPECT_EQ(nextConnEvent(), ConnEvent::Connected);
  client_.WriteMessage(bytesOf("one"), 1, 1, SocketClient::kPlainMessage);
  ASSERT_TRUE(nextMessage());
  EXPECT_EQ(server_.AcceptedCount(), 1u);
  EXPECT_FALSE(queues_.TryDequeueConnEvent());
}

TEST_F(SocketClientTest, ConnectsOverIpv6) {
  std::unique_ptr<gs::GameServer> server6;
  try {
    server6 = std::make_unique<gs::GameServer>(true);
  } catch (const std::system_error&) {
    GTEST_SKIP() << "this machine has no IPv6 loopback";
  }
  connect(*server6, "::1");
  client_.WriteMessage(bytesOf("six"), 6, 6, SocketClient::kPlainMessage);
  expectMessage(nextMessage(), 0, 6, 6, bytesOf("six"));
}

// A peer that takes the connection into its backlog and never reads: once the kernel's buffers
// are full, the client's later sends stay in flight.
class SilentPeer {
 public:
  SilentPeer() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (::bind(listener_, generic, length) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, generic, &length) != 0) {
      throw std::runtime_error("no listening socket");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPeer() {
    if (peer_ >= 0) ::close(peer_);
    ::close(listener_);
  }

  std::uint16_t port() const { return port_; }
  int accepted() {
    if (peer_ < 0) peer_ = ::accept(listener_, nullptr, nullptr);
    return peer_;
  }
  int unreadBytes() {
    int count = 0;
    ::ioctl(accepted(), FIONREAD, &count);
    return count;
  }
  // Reads until the connection ends; false when it is still open after the patience.
  bool readsToTheEnd() {
    const timeval patience{.tv_sec = std::chrono::seconds(kPatience).count(), .tv_usec = 0};
    ::setsockopt(accepted(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::vector<char> chunk(1 << 16);
    for (;;) {
      const ssize_t count = ::read(peer_, chunk.data(), chunk.size());
      if (count == 0 || (count < 0 && errno == ECONNRESET)) return true;
      if (count < 0) return false;
    }
  }

 private:
  int listener_;
  int peer_ = -1;
  std::uint16_t port_ = 0;
};

// The connection, its socket and the buffers of its queued sends form a loop that only the
// completions of the closed socket's operations break: destroying the client must run them.
// (Under the leak checker a client that leaves them queued fails this test.)
TEST(SocketClientShutdownTest, DestroyingTheClientWithSendsInFlightClosesAndReleasesTheConnection) {
  SilentPeer peer;
  MessagePool pool{64, 8192, 8, 65536};
  NetEventQueues queues{pool};
  auto client = std::make_unique<SocketClient>(queues, SocketClientSettings{});
  client->ConnectServer("127.0.0.1", peer.port());
  ASSERT_EQ(waitFor([&] { return queues.TryDequeueConnEvent(); }), ConnEvent::Connected);
  const std::vector<std::uint8_t> payload(1 << 20, 0x5A);
  for (std::uint32_t id = 0; id < 32; ++id) client->WriteMessage(payload, id, 0, SocketClient::kPlainMessage);
  ASSERT_TRUE(waitFor([&] { return peer.unreadBytes() > 0; }));
  client.reset();
  EXPECT_TRUE(peer.readsToTheEnd());
}

class MalformedStreamTest : public SocketClientTest {
 protected:
  MalformedStreamTest() : SocketClientTest(SocketClientSettings{100000}) {}
};

TEST_F(MalformedStreamTest, EveryMalformedFrameEndsInDisconnected) {
  const gs::Record one{1, 1, bytesOf("ok")};
  const gs::Bytes body = gs::Body(gs::kWithPacketId, 1, std::span(&one, 1));
  const struct {
    const char* name;
    gs::Bytes stream;
  } cases[] = {
      {"length 0", gs::BadLength(0, gs::Bytes(16, 0))},
      {"length negative", gs::BadLength(-7)},
      {"length above the limit", gs::BadLength(100001)},
      {"record length 7", gs::Frame(gs::BodyWithRecordLength(7, 16))},
      {"record past its body", gs::Frame(gs::RecordPastBody(3))},
      {"corrupt gzip", gs::CorruptGzipFrame(body)},
      {"inflates above the limit",
       gs::Frame(gs::Body(gs::kWithPacketId, 1, std::vector<gs::Record>{{1, 1, gs::Bytes(200000, 0)}}), true)},
  };
  for (const auto& c : cases) {
    connect(server_);
    server_.Send(c.stream);
    EXPECT_EQ(nextConnEvent(), ConnEvent::Disconnected) << c.name;
    EXPECT_FALSE(client_.IsConnected()) << c.name;
    while (queues_.TryDequeueMessage()) {
    }
  }
  EXPECT_TRUE(log_.contains("ReceiveCallback Err: frame length 0 is below 1"));
  EXPECT_TRUE(log_.contains("ReceiveCallback Err: frame length 100001 is above the limit of 100000"));
  EXPECT_TRUE(log_.contains("ReceiveCallback Err: gzip body is corrupt"));
}

}  // namespace
}  // namespace ashen
