// Bounded wire-format reading for the pb modules.
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {
namespace {
// Deeper nesting of unknown groups than this is treated as malformed rather than recursed into.
constexpr int kMaxGroupDepth = 64;
}  // namespace

bool WireReader::TryLongVarint(std::uint64_t& value) {
  std::uint64_t result = 0;
  const char* p = pos_;
  for (int shift = 0; shift < 64 && p < end_; shift += 7) {
    const auto byte = static_cast<std::uint8_t>(*p++);
    result |= std::uint64_t{byte & 0x7fu} << shift;
    if (byte < 0x80) {
      value = result;
      pos_ = p;
      return true;
    }
  }
  return false;
}

bool WireReader::TryRaw(std::size_t count, std::string_view& value) {
  if (Remaining() < count) return false;
  value = std::string_view(pos_, count);
  pos_ += count;
  return true;
}

bool WireReader::TryBytes(std::string_view& value) {
  const char* start = pos_;
  std::uint64_t length = 0;
  if (!TryVarint(length) || length > Remaining()) {
    pos_ = start;
    return false;
  }
  value = std::string_view(pos_, static_cast<std::size_t>(length));
  pos_ += length;
  return true;
}

void WireReader::Fail(const char* what) const {
  throw WireError(Offset(), std::string(what) + " at offset " + std::to_string(Offset() + 1));
}

std::string_view WireReader::ReadBytes() {
  std::string_view value;
  if (!TryBytes(value)) Fail("invalid bytes value");
  return value;
}

std::string_view WireReader::ReadRaw(std::size_t count) {
  std::string_view value;
  if (!TryRaw(count, value)) Fail("invalid bytes value");
  return value;
}

void WireReader::FailTag(const char* start, std::uint64_t number) {
  pos_ = start;
  Fail(number == 0 || number > kMaxFieldNumber ? "invalid field number" : "invalid wire type");
}

void WireReader::SkipValue(WireType type, std::uint32_t number) {
  switch (type) {
    case WireType::Varint: ReadVarint(); return;
    case WireType::Fixed64: ReadFixed64(); return;
    case WireType::Fixed32: ReadFixed32(); return;
    case WireType::Bytes: ReadBytes(); return;
    case WireType::GroupStart: SkipGroup(number, 1); return;
    case WireType::GroupEnd: Fail("unexpected end of group");
  }
}

void WireReader::SkipGroup(std::uint32_t number, int depth) {
  if (depth > kMaxGroupDepth) Fail("groups nested too deeply");
  for (;;) {
    if (AtEnd()) Fail("unterminated group");
    const WireTag tag = ReadTag();
    if (tag.type == WireType::GroupEnd) {
      if (tag.number != number) Fail("mismatched end of group");
      return;
    }
    if (tag.type == WireType::GroupStart) {
      SkipGroup(tag.number, depth + 1);
    } else {
      SkipValue(tag.type, tag.number);
    }
  }
}

}  // namespace ashen::pb
