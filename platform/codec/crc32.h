// The standard CRC-32 (reflected polynomial 0xEDB88320) over zlib, whole or fed block by block.
#pragma once

#include <array>
#include <cstdint>

#include "platform/codec/bytes.h"

namespace ashen::codec {

class Crc32 {
 public:
  void Update(ByteView bytes);
  std::uint32_t Value() const { return value_; }
  // The value's four bytes, least significant first: the order the checksum texts are written in.
  std::array<std::uint8_t, 4> LittleEndianBytes() const;

 private:
  std::uint32_t value_ = 0;
};

std::uint32_t ComputeCrc32(ByteView bytes);

}  // namespace ashen::codec
