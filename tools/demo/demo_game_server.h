// The demo's side of the game server: answers a login with a login answer and a compressed
// batch of notices, and counts the messages in both directions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "tools/gameserver/game_server.h"

namespace ashen::demo {

class DemoGameServer {
 public:
  static constexpr std::uint32_t kLoginRequest = 1001;
  static constexpr std::uint32_t kLoginAnswer = 1002;
  static constexpr std::uint32_t kNoticesRead = 1003;
  static constexpr std::uint32_t kServerNotice = 2001;
  static constexpr int kNoticesPerBatch = 5;

  DemoGameServer();

  std::uint16_t Port() const { return server_.Port(); }
  std::size_t logins() const { return logins_.load(); }
  std::size_t noticesReadAnswers() const { return noticesRead_.load(); }
  std::size_t messagesReceived() { return server_.ReceivedFrames().size(); }
  std::size_t messagesSent() const { return sent_.load(); }

 private:
  gameserver::Bytes Answer(const gameserver::ClientFrame& frame);
  gameserver::Bytes LoginAnswer(const gameserver::ClientFrame& login);

  gameserver::GameServer server_;
  std::atomic<std::size_t> logins_{0};
  std::atomic<std::size_t> noticesRead_{0};
  std::atomic<std::size_t> sent_{0};
};

}  // namespace ashen::demo
