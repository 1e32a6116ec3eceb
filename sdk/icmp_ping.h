// IcmpPing: one ICMP echo to an IPv4 or IPv6 address or a host name, run on its own thread so that the
// name lookup and the wait for the reply never hold up a frame. It uses an unprivileged ICMP
// datagram socket where the system allows one (net.ipv4.ping_group_range), a raw socket when
// the process may open one (root), and otherwise says why there is no ping.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace ashen {

struct PingOutcome {
  // The round trip, when a reply came.
  std::optional<std::chrono::milliseconds> roundTrip;
  // Why there is none: the name does not resolve, ICMP is not allowed, no reply in time.
  std::string problem;
};

class IcmpPing {
 public:
  static constexpr std::chrono::milliseconds kReplyWait{2000};

  explicit IcmpPing(std::string address);
  // Waits for the thread; at most the reply wait.
  ~IcmpPing();
  IcmpPing(const IcmpPing&) = delete;
  IcmpPing& operator=(const IcmpPing&) = delete;

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Valid once finished.
  const PingOutcome& outcome() const { return outcome_; }

  // Whether this process may send ICMP echoes of the family (AF_INET, AF_INET6), and if not why.
  static std::optional<std::string> WhyNotAllowed(int family = AF_INET);

 private:
  void run();

  std::string address_;
  PingOutcome outcome_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace ashen
