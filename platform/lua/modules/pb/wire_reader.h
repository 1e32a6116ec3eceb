// A bounded reading cursor over protobuf wire bytes. Every length is checked against the end of
// the view before it is used; faults are reported with their byte offset in the whole input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/lua/modules/pb/wire_format.h"

namespace ashen::pb {

// Malformed wire data. offset() counts from 0 at the first byte of the whole input.
class WireError : public std::runtime_error {
 public:
  WireError(std::size_t offset, const std::string& what) : std::runtime_error(what), offset_(offset) {}
  std::size_t offset() const { return offset_; }

 private:
  std::size_t offset_;
};

struct WireTag {
  std::uint32_t number;
  WireType type;
};

class WireReader {
 public:
  WireReader(const char* data, std::size_t size) : origin_(data), pos_(data), end_(data + size) {}
  explicit WireReader(std::string_view bytes) : WireReader(bytes.data(), bytes.size()) {}
  // A reader over part of an input that starts at origin: offsets count from origin.
  WireReader(const char* origin, std::string_view part)
      : origin_(origin), pos_(part.data()), end_(part.data() + part.size()) {}

  bool AtEnd() const { return pos_ >= end_; }
  std::size_t Offset() const { return static_cast<std::size_t>(pos_ - origin_); }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - pos_); }

  // A reader over a part of this input (a length-delimited value read from it); offsets stay
  // relative to the whole input.
  WireReader Nested(std::string_view part) const { return WireReader(origin_, part); }

  // Non-throwing primitives: false leaves the cursor where it was.
  bool TryVarint(std::uint64_t& value) {
    // Most varints (tags, lengths, small numbers) are one byte.
    if (pos_ < end_ && static_cast<std::uint8_t>(*pos_) < 0x80) {
      value = static_cast<std::uint8_t>(*pos_++);
      return true;
    }
    return TryLongVarint(value);
  }
  bool TryFixed32(std::uint32_t& value) {
    if (Remaining() < 4) return false;
    value = LoadFixed32(pos_);
    pos_ += 4;
    return true;
  }
  bool TryFixed64(std::uint64_t& value) {
    if (Remaining() < 8) return false;
    value = LoadFixed64(pos_);
    pos_ += 8;
    return true;
  }
  bool TryBytes(std::string_view& value);
  bool TryRaw(std::size_t count, std::string_view& value);

  // Throwing forms: a WireError names what was being read and where it starts, counted from 1.
  std::uint64_t ReadVarint() {
    std::uint64_t value = 0;
    if (!TryVarint(value)) Fail("invalid varint value");
    return value;
  }
  std::uint32_t ReadFixed32() {
    std::uint32_t value = 0;
    if (!TryFixed32(value)) Fail("invalid fixed32 value");
    return value;
  }
  std::uint64_t ReadFixed64() {
    std::uint64_t value = 0;
    if (!TryFixed64(value)) Fail("invalid fixed64 value");
    return value;
  }
  std::string_view ReadBytes();
  std::string_view ReadRaw(std::size_t count);
  WireTag ReadTag() {
    const char* start = pos_;
    const std::uint64_t tag = ReadVarint();
    const auto type = static_cast<std::uint32_t>(tag & 7);
    const std::uint64_t number = tag >> 3;
    if (number == 0 || number > kMaxFieldNumber || type > 5) FailTag(start, number);
    return WireTag{static_cast<std::uint32_t>(number), static_cast<WireType>(type)};
  }
  // Skips one value of the given wire type, nested groups included.
  void SkipValue(WireType type, std::uint32_t number);

 private:
  bool TryLongVarint(std::uint64_t& value);
  [[noreturn]] void Fail(const char* what) const;
  // The tag that starts at start has a bad field number or wire type.
  [[noreturn]] void FailTag(const char* start, std::uint64_t number);
  void SkipGroup(std::uint32_t number, int depth);

  const char* origin_;
  const char* pos_;
  const char* end_;
};

}  // namespace ashen::pb
