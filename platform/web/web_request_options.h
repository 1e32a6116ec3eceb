// What a web request asks for: method, address, headers, body and its limits. The limits have no
// defaults: every caller states how long, how large and how silent what it fetches may be.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ashen::web {

enum class WebMethod { Get, Post };

// A bound on a wait, or none when spelled `TimeLimit::Unlimited()`. A bound of zero or less is
// the shortest bound, never "no bound", so a computed zero cannot switch a limit off.
class TimeLimit {
 public:
  // Implicit, so that limits read as durations: `.timeout = 10s`.
  template <typename Rep, typename Period>
  constexpr TimeLimit(std::chrono::duration<Rep, Period> bound)
      : bound_(std::max(std::chrono::ceil<std::chrono::milliseconds>(bound), kShortest)) {}

  // For a caller that must wait without end; it says why where it asks for it.
  static constexpr TimeLimit Unlimited() { return TimeLimit(std::nullopt); }

  // nullopt when unlimited.
  constexpr std::optional<std::chrono::milliseconds> bound() const { return bound_; }

 private:
  static constexpr std::chrono::milliseconds kShortest{1};
  explicit constexpr TimeLimit(std::nullopt_t) {}

  std::optional<std::chrono::milliseconds> bound_;
};

// A cap on the body's bytes, or none when spelled `ByteLimit::Unlimited()`. A cap of zero
// accepts an empty body only.
class ByteLimit {
 public:
  // Implicit, so that limits read as numbers: `.maxBytes = 64 * 1024`.
  constexpr ByteLimit(std::uint64_t cap) : cap_(cap) {}

  // For a caller whose body has no size it could name; it says why where it asks for it.
  static constexpr ByteLimit Unlimited() { return ByteLimit(std::nullopt); }

  // nullopt when unlimited.
  constexpr std::optional<std::uint64_t> cap() const { return cap_; }

 private:
  explicit constexpr ByteLimit(std::nullopt_t) {}

  std::optional<std::uint64_t> cap_;
};

// Neither limit type can be made from nothing, so leaving a limit out of a `WebLimits` does not
// compile: `{.timeout = 10s, .maxBytes = kCap}` is refused for want of a stall limit.
struct WebLimits {
  // The whole request, connect to last byte.
  TimeLimit timeout;
  // The most body bytes accepted, whatever the server declares.
  ByteLimit maxBytes;
  // The longest wait for the next byte; the wait for the first one includes the connect.
  TimeLimit stallLimit;
};
static_assert(!std::is_default_constructible_v<WebLimits>, "every request states its limits");

struct WebRequestOptions {
  WebMethod method;
  std::string url;
  WebLimits limits;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
};

}  // namespace ashen::web
