/*
 * Measures one ICMP echo round trip on a thread of its own. The constructor starts run(), which
 * resolves the address, checks that an ICMP socket is allowed, sends one request and waits for the
 * matching reply until a deadline. Success or failure, the result goes into outcome_ and finished_
 * is set after it, so outcome_ may be read only once finished_ is true.
 */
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

// Must stay below 256: the request carries it in a single byte and isOurReply compares only that
// byte.
constexpr std::uint16_t kSequence = 1;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

struct OpenedSocket {
  int fd = -1;
  // A raw IPv4 socket sees every ICMP packet, IP header first; a datagram socket only its own
  // replies. A raw ICMPv6 socket delivers the message without the IP header.
  bool raw = false;
};

int icmpProtocol(int family) { return family == AF_INET6 ? IPPROTO_ICMPV6 : IPPROTO_ICMP; }

OpenedSocket openIcmpSocket(int family) {
  const int protocol = icmpProtocol(family);
  // The datagram socket comes first because it needs no root, only a permitted group; the raw
  // socket is the fallback.
  if (const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol); fd >= 0) return {fd, false};
  if (const int fd = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol); fd >= 0) return {fd, true};
  return {};
}

std::optional<std::string> whyNotAllowed(int family) {
  const OpenedSocket opened = openIcmpSocket(family);
  if (opened.fd < 0) {
    return std::string(family == AF_INET6 ? "ICMPv6" : "ICMP") +
           " is not allowed: no ICMP datagram socket for this group (net.ipv4.ping_group_range) and no raw "
           "socket without root (" + std::strerror(errno) + ")";
  }
  ::close(opened.fd);
  return std::nullopt;
}

// The Internet checksum: big-endian 16-bit words are summed, carries are folded back in and the
// result is inverted. For an IPv4 request with identifier 0x1234 the words add up to 0x1c0e4,
// folding gives 0xc0e5, and the checksum is 0x3f1a.
std::uint16_t checksum(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  // An odd last byte counts as the high half of a word padded with zero.
  if (size % 2 != 0) sum += static_cast<std::uint32_t>(bytes[size - 1] << 8);
  while (sum >> 16 != 0) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

struct Target {
  sockaddr_storage address{};
  socklen_t size = 0;
  int family() const { return address.ss_family; }
};

std::optional<Target> lookUp(const std::string& address, int flags, int& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps getaddrinfo from listing each address once per type; only the
  // first entry is used.
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  error = ::getaddrinfo(address.c_str(), nullptr, &hints, &found);
  if (error != 0 || found == nullptr) return std::nullopt;
  Target target;
  target.size = static_cast<socklen_t>(std::min<std::size_t>(found->ai_addrlen, sizeof target.address));
  // The address is copied out because freeaddrinfo releases the list it lives in.
  std::memcpy(&target.address, found->ai_addr, target.size);
  ::freeaddrinfo(found);
  return target;
}

// A literal address is taken as written, of either family; a name takes the families this
// machine has addresses of, so that a name with both never picks one the machine cannot reach.
std::optional<Target> resolve(const std::string& address, std::string& problem) {
  int error = 0;
  if (auto literal = lookUp(address, AI_NUMERICHOST, error)) return literal;
  if (auto named = lookUp(address, AI_ADDRCONFIG, error)) return named;
  // By now error holds the result of the second lookup, the one by name.
  problem = "\"" + address + "\" does not resolve (" + ::gai_strerror(error) + ")";
  return std::nullopt;
}

std::uint8_t echoRequestType(int family) { return family == AF_INET6 ? 128 : ICMP_ECHO; }
std::uint8_t echoReplyType(int family) { return family == AF_INET6 ? 129 : ICMP_ECHOREPLY; }

// The kernel fills in an ICMPv6 checksum itself (it covers the IPv6 pseudo-header).
std::array<std::uint8_t, 16> echoRequest(int family, std::uint16_t identifier) {
  std::array<std::uint8_t, 16> packet{};
  packet[0] = echoRequestType(family);
  packet[4] = static_cast<std::uint8_t>(identifier >> 8);
  packet[5] = static_cast<std::uint8_t>(identifier);
  packet[7] = kSequence;
  std::memcpy(packet.data() + 8, "ashenpng", 8);
  if (family == AF_INET6) return packet;
  // Computed while bytes 2 and 3 are still zero, as the checksum requires, and after all other
  // bytes are set.
  const std::uint16_t sum = checksum(packet.data(), packet.size());
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum);
  return packet;
}

// An echo reply to our request: on a raw IPv4 socket after the IP header, and on any raw socket
// with our identifier (a datagram socket's identifier is the kernel's, and only its replies
// arrive there).
bool isOurReply(const std::uint8_t* bytes, std::size_t size, int family, bool raw, std::uint16_t identifier) {
  if (raw && family == AF_INET) {
    if (size < sizeof(ip)) return false;
    // The low four bits give the IP header's length in 32-bit words: 0x45 means 5 words, so the
    // ICMP message starts at byte 20.
    const std::size_t header = static_cast<std::size_t>(bytes[0] & 0x0f) * 4;
    if (size < header + 8) return false;
    bytes += header;
    size -= header;
  }
  if (size < 8) return false;
  if (raw && (bytes[4] << 8 | bytes[5]) != identifier) return false;
  // The type matters too: on loopback a raw socket also receives our own request, which has the
  // same identifier and sequence.
  return bytes[0] == echoReplyType(family) && bytes[7] == kSequence;
}

}  // namespace

// The thread may run before the constructor returns, so thread_ must be declared after every
// member run() uses.
IcmpPing::IcmpPing(std::string address) : address_(std::move(address)), thread_([this] { run(); }) {}

IcmpPing::~IcmpPing() {
  // Destroying an unfinished ping blocks until its lookup and reply wait are over.
  if (thread_.joinable()) thread_.join();
}

std::optional<std::string> IcmpPing::WhyNotAllowed(int family) { return whyNotAllowed(family); }

void IcmpPing::run() {
  // The lambda lets each early return end in the same place, so finished_ is set after failures as
  // well.
  outcome_ = [this]() -> PingOutcome {
    PingOutcome outcome;
    const auto target = resolve(address_, outcome.problem);
    if (!target) return outcome;
    const int family = target->family();
    if (auto why = whyNotAllowed(family)) return {std::nullopt, *std::move(why)};
    const OpenedSocket opened = openIcmpSocket(family);
    const Socket socket(opened.fd);
    // Only the low 16 bits fit the field: process 70000 uses 4464.
    const auto identifier = static_cast<std::uint16_t>(::getpid());
    const auto request = echoRequest(family, identifier);
    const auto sent = Clock::now();
    if (::sendto(socket.fd(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target->address),
                 target->size) < 0) {
      return {std::nullopt, "the echo to " + address_ + " could not be sent (" + std::strerror(errno) + ")"};
    }
    const auto deadline = sent + kReplyWait;
    std::array<std::uint8_t, 1500> reply{};
    while (Clock::now() < deadline) {
      pollfd wait{socket.fd(), POLLIN, 0};
      // The remaining time is worked out anew each round, so unrelated packets on a raw socket
      // cannot prolong the wait.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // The deadline may pass after the loop's test, and a negative timeout would make poll wait
      // without limit, hence the floor of 0. A timeout and a poll error both end the wait.
      if (::poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) break;
      const ssize_t size = ::recv(socket.fd(), reply.data(), reply.size(), 0);
      if (size > 0 && isOurReply(reply.data(), static_cast<std::size_t>(size), family, opened.raw, identifier)) {
        return {std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent), ""};
      }
    }
    return {std::nullopt, "no echo reply from " + address_ + " within " + std::to_string(kReplyWait.count()) + " ms"};
  }();
  // The release order makes outcome_ visible to a thread that sees the flag through an acquire
  // load; setting it earlier would expose a half-written result.
  finished_.store(true, std::memory_order_release);
}

}  // namespace ashen
