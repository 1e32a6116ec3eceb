#include "platform/codec/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace ashen::codec {

void Crc32::Update(ByteView bytes) {
  // zlib counts in uInt; feed very large views in pieces it can take.
  constexpr std::size_t kPiece = std::numeric_limits<uInt>::max();
  while (!bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kPiece);
    value_ = static_cast<std::uint32_t>(crc32(value_, bytes.data(), static_cast<uInt>(piece)));
    bytes = bytes.subspan(piece);
  }
}

std::array<std::uint8_t, 4> Crc32::LittleEndianBytes() const {
  return {static_cast<std::uint8_t>(value_), static_cast<std::uint8_t>(value_ >> 8),
          static_cast<std::uint8_t>(value_ >> 16), static_cast<std::uint8_t>(value_ >> 24)};
}

std::uint32_t ComputeCrc32(ByteView bytes) {
  Crc32 crc;
  crc.Update(bytes);
  return crc.Value();
}

}  // namespace ashen::codec
