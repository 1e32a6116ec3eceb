// Bounded wire-format reading for the pb modules.
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {
namespace {
// Deeper nesting of unknown groups than this is treated as malformed rather than recursed into.
constexpr int kMaxGroupDepth = 64;
}  // namespace

bool WireReader::TryVarint(std::uint64_t& value) {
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

bool WireReader::TryFixed32(std::uint32_t& value) {
  if (Remaining() < 4) return false;
  value = LoadFixed32(pos_);
  pos_ += 4;
  return true;
}

bool WireReader::TryFixed64(std::uint64_t& value) {
  if (Remaining() < 8) return false;
  value = LoadFixed64(pos_);
  pos_ += 8;
  return true;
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

std::uint64_t WireReader::ReadVarint() {
  std::uint64_t value = 0;
  if (!TryVarint(value)) Fail("invalid varint value");
  return value;
}

std::uint32_t WireReader::ReadFixed32() {
  std::uint32_t value = 0;
  if (!TryFixed32(value)) Fail("invalid fixed32 value");
  return value;
}

std::uint64_t WireReader::ReadFixed64() {
  std::uint64_t value = 0;
  if (!TryFixed64(value)) Fail("invalid fixed64 value");
  return value;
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

WireTag WireReader::ReadTag() {
  const char* start = pos_;
  const std::uint64_t tag = ReadVarint();
  const auto type = static_cast<std::uint32_t>(tag & 7);
  const std::uint64_t number = tag >> 3;
  if (number == 0 || number > kMaxFieldNumber || type > 5) {
    pos_ = start;
    Fail(number == 0 || number > kMaxFieldNumber ? "invalid field number" : "invalid wire type");
  }
  return WireTag{static_cast<std::uint32_t>(number), static_cast<WireType>(type)};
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
