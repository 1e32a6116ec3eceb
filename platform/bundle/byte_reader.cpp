#include "platform/bundle/byte_reader.h"

namespace ashen::bundle {

std::uint8_t ByteReader::U8() { return static_cast<std::uint8_t>(LittleEndian(1)); }
std::uint16_t ByteReader::U16() { return static_cast<std::uint16_t>(LittleEndian(2)); }
std::uint32_t ByteReader::U32() { return static_cast<std::uint32_t>(LittleEndian(4)); }
std::uint64_t ByteReader::U64() { return LittleEndian(8); }

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t count) {
  if (count > remaining()) {
    throw BundleDataError("needs " + std::to_string(count) + " bytes at " + std::to_string(position_) +
                          ", has " + std::to_string(remaining()));
  }
  const auto slice = bytes_.subspan(position_, count);
  position_ += count;
  return slice;
}

std::string ByteReader::String(std::size_t length) {
  const auto slice = Bytes(length);
  return {slice.begin(), slice.end()};
}

std::uint64_t ByteReader::LittleEndian(std::size_t byteCount) {
  const auto slice = Bytes(byteCount);
  std::uint64_t value = 0;
  for (std::size_t i = byteCount; i-- > 0;) value = (value << 8) | slice[i];
  return value;
}

}  // namespace ashen::bundle
