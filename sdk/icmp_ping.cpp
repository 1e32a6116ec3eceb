#include "sdk/icmp_ping.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace ashen {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kSequence = 1;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct OpenedSocket {
  int fd = -1;
  // A raw socket sees every ICMP packet, IP header first; a datagram socket only its own replies.
  bool raw = false;
};

OpenedSocket openIcmpSocket() {
  if (const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP); fd >= 0) return {fd, false};
  if (const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP); fd >= 0) return {fd, true};
  return {};
}

std::uint16_t checksum(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  if (size % 2 != 0) sum += static_cast<std::uint32_t>(bytes[size - 1] << 8);
  while (sum >> 16 != 0) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

std::optional<sockaddr_in> resolve(const std::string& address, std::string& problem) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(address.c_str(), nullptr, &hints, &found); error != 0 || found == nullptr) {
    problem = "\"" + address + "\" does not resolve (" + ::gai_strerror(error) + ")";
    return std::nullopt;
  }
  sockaddr_in target{};
  std::memcpy(&target, found->ai_addr, sizeof target);
  ::freeaddrinfo(found);
  return target;
}

std::array<std::uint8_t, 16> echoRequest(std::uint16_t identifier) {
  std::array<std::uint8_t, 16> packet{};
  packet[0] = ICMP_ECHO;
  packet[4] = static_cast<std::uint8_t>(identifier >> 8);
  packet[5] = static_cast<std::uint8_t>(identifier);
  packet[7] = kSequence;
  std::memcpy(packet.data() + 8, "ashenpng", 8);
  const std::uint16_t sum = checksum(packet.data(), packet.size());
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum);
  return packet;
}

// An echo reply to our request: on a raw socket after the IP header, and with our identifier
// (a datagram socket's identifier is the kernel's, and only its replies arrive there).
bool isOurReply(const std::uint8_t* bytes, std::size_t size, bool raw, std::uint16_t identifier) {
  if (raw) {
    if (size < sizeof(ip)) return false;
    const std::size_t header = static_cast<std::size_t>(bytes[0] & 0x0f) * 4;
    if (size < header + 8) return false;
    bytes += header;
    size -= header;
    if ((bytes[4] << 8 | bytes[5]) != identifier) return false;
  }
  return size >= 8 && bytes[0] == ICMP_ECHOREPLY && bytes[7] == kSequence;
}

}  // namespace

IcmpPing::IcmpPing(std::string address) : address_(std::move(address)), thread_([this] { run(); }) {}

IcmpPing::~IcmpPing() {
  if (thread_.joinable()) thread_.join();
}

std::optional<std::string> IcmpPing::WhyNotAllowed() {
  const OpenedSocket opened = openIcmpSocket();
  if (opened.fd < 0) {
    return "ICMP is not allowed: no ICMP datagram socket for this group (net.ipv4.ping_group_range) and no raw "
           "socket without root (" + std::string(std::strerror(errno)) + ")";
  }
  ::close(opened.fd);
  return std::nullopt;
}

void IcmpPing::run() {
  outcome_ = [this]() -> PingOutcome {
    PingOutcome outcome;
    const auto target = resolve(address_, outcome.problem);
    if (!target) return outcome;
    if (auto why = WhyNotAllowed()) return {std::nullopt, *std::move(why)};
    const OpenedSocket opened = openIcmpSocket();
    const Socket socket(opened.fd);
    const auto identifier = static_cast<std::uint16_t>(::getpid());
    const auto request = echoRequest(identifier);
    const auto sent = Clock::now();
    if (::sendto(socket.fd(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&*target),
                 sizeof *target) < 0) {
      return {std::nullopt, "the echo to " + address_ + " could not be sent (" + std::strerror(errno) + ")"};
    }
    const auto deadline = sent + kReplyWait;
    std::array<std::uint8_t, 1500> reply{};
    while (Clock::now() < deadline) {
      pollfd wait{socket.fd(), POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (::poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) break;
      const ssize_t size = ::recv(socket.fd(), reply.data(), reply.size(), 0);
      if (size > 0 && isOurReply(reply.data(), static_cast<std::size_t>(size), opened.raw, identifier)) {
        return {std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent), ""};
      }
    }
    return {std::nullopt, "no echo reply from " + address_ + " within " + std::to_string(kReplyWait.count()) + " ms"};
  }();
  finished_.store(true, std::memory_order_release);
}

}  // namespace ashen
