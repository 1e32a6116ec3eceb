#include "platform/transform/wrapped_format.h"

#include <algorithm>

#include "platform/codec/crc32.h"
#include "platform/transform/transform_key.h"

namespace ashen::transform {
namespace {

constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kReservedAt = 5;
constexpr std::size_t kLengthAt = 8;
constexpr std::size_t kChecksumAt = 12;

void putUint32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getUint32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

UnwrapResult corrupt(std::string_view problem) { return {UnwrapStatus::Corrupt, {}, problem}; }

}  // namespace

std::optional<std::vector<std::uint8_t>> Wrap(std::span<const std::uint8_t> payload) {
  if (payload.size() > kMaxWrappedPayload) return std::nullopt;
  std::vector<std::uint8_t> file(kWrapHeaderSize + payload.size(), 0);
  std::copy(kWrapMagic.begin(), kWrapMagic.end(), file.begin());
  file[kVersionAt] = kWrapFormatVersion;
  putUint32(file.data() + kLengthAt, static_cast<std::uint32_t>(payload.size()));
  putUint32(file.data() + kChecksumAt, codec::ComputeCrc32(payload));
  std::copy(payload.begin(), payload.end(), file.begin() + kWrapHeaderSize);
  TransformKey::ApplyKeystream(KeyUse::Wrap, std::span(file).subspan(kWrapHeaderSize));
  return file;
}

UnwrapResult Unwrap(std::span<const std::uint8_t> file) {
  if (file.size() < kWrapMagic.size() || !std::equal(kWrapMagic.begin(), kWrapMagic.end(), file.begin())) {
    return {};
  }
  if (file.size() < kWrapHeaderSize) return corrupt("short header");
  if (file[kVersionAt] != kWrapFormatVersion) return corrupt("unknown format version");
  if (file[kReservedAt] != 0 || file[kReservedAt + 1] != 0 || file[kReservedAt + 2] != 0) {
    return corrupt("reserved header bytes set");
  }
  if (getUint32(file.data() + kLengthAt) != file.size() - kWrapHeaderSize) return corrupt("length mismatch");
  UnwrapResult result{UnwrapStatus::Unwrapped, {file.begin() + kWrapHeaderSize, file.end()}, {}};
  TransformKey::ApplyKeystream(KeyUse::Wrap, result.payload);
  if (codec::ComputeCrc32(result.payload) != getUint32(file.data() + kChecksumAt)) return corrupt("checksum mismatch");
  return result;
}

}  // namespace ashen::transform
