// Little-endian appends, the writing half of ByteReader, for the bundle writer and the
// encoders of binary payloads.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace ashen::bundle {

class ByteWriter {
 public:
  void U8(std::uint8_t value) { LittleEndian(value, 1); }
  void U16(std::uint16_t value) { LittleEndian(value, 2); }
  void U32(std::uint32_t value) { LittleEndian(value, 4); }
  void U64(std::uint64_t value) { LittleEndian(value, 8); }
  void Bytes(std::span<const std::uint8_t> bytes);
  void String(std::string_view text);

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void LittleEndian(std::uint64_t value, int byteCount);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace ashen::bundle
