// Bounds-checked little-endian reads over bytes that came from a bundle file. Every read that
// would run past the end throws BundleDataError, so parsers never touch memory they were not
// given; the bundle layer catches it at its edge and turns it into a logged error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace ashen::bundle {

// Bundle bytes that do not follow the format. Never leaves the bundle facility.
class BundleDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  std::span<const std::uint8_t> Bytes(std::size_t count);
  std::string String(std::size_t length);

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }

 private:
  std::uint64_t LittleEndian(std::size_t byteCount);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace ashen::bundle
