// Inflater: a reusable streaming gzip (RFC 1952) decoder over one compressed body at a time.
// Its zlib state is made once and reset per body, so inflating allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace ashen::socket {

class Inflater {
 public:
  Inflater();
  ~Inflater();

  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Starts decoding `body`, which must stay valid while it is read.
  void Begin(std::span<const std::uint8_t> body);
  // Writes up to out.size() decoded bytes and returns how many; 0 once the stream has ended.
  // Throws std::runtime_error for a corrupt or truncated stream.
  std::size_t Read(std::span<std::uint8_t> out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ashen::socket
