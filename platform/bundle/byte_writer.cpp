#include "platform/bundle/byte_writer.h"

namespace ashen::bundle {

void ByteWriter::Bytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void ByteWriter::String(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

void ByteWriter::LittleEndian(std::uint64_t value, int byteCount) {
  for (int i = 0; i < byteCount; ++i) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    value >>= 8;
  }
}

}  // namespace ashen::bundle
