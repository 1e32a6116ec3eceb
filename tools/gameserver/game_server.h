// GameServer: a local game server on 127.0.0.1 (or ::1), port 0, for tests, benchmarks and the
// demo. It reads client frames and answers each from a script (by default it echoes the
// payload back as one record), and writes whatever frames a test asks for, faults included.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "tools/gameserver/server_frames.h"

namespace ashen::gameserver {

struct ClientFrame {
  std::uint8_t msgType = 0;
  std::int32_t reqId = 0;
  std::uint32_t msgId = 0;
  Bytes payload;
};

class GameServer {
 public:
  // The raw bytes to write back for one client frame; empty for no answer.
  using Script = std::function<Bytes(const ClientFrame&)>;

  explicit GameServer(bool ipv6 = false);
  ~GameServer();

  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  std::uint16_t Port() const;
  void SetScript(Script script);

  // Writes `bytes` to every client, `times` times over, in one write per time.
  void Send(std::shared_ptr<const Bytes> bytes, std::size_t times = 1);
  void Send(Bytes bytes);
  // Writes `bytes` in pieces cut at `cuts` (ascending offsets), each piece a write of its own.
  void SendSplit(const Bytes& bytes, std::span<const std::size_t> cuts);
  // Resets every connection at once.
  void CloseClients();

  // Waiting helpers for tests: true when the condition held before the time-out.
  bool WaitForClients(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Every connection accepted so far, closed ones included.
  std::size_t AcceptedCount();
  std::vector<ClientFrame> ReceivedFrames();

  // The default script: one record with the frame's ids and payload, kind 2, packet id 0.
  static Bytes Echo(const ClientFrame& frame);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ashen::gameserver
