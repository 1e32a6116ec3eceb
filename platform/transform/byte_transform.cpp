#include "platform/transform/byte_transform.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/log/engine_log.h"
#include "platform/transform/transform_key.h"
#include "platform/transform/wrapped_format.h"

namespace ashen::transform {
namespace {

std::span<const std::uint8_t> viewOf(const std::uint8_t* input, std::int32_t length) {
  if (input == nullptr || length <= 0) return {};
  return {input, static_cast<std::size_t>(length)};
}

// Hands `bytes` out in a buffer of the allocator FreeBuffer releases.
std::uint8_t* handOut(std::span<const std::uint8_t> bytes, std::int32_t* outLength) {
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (buffer == nullptr) return nullptr;
  std::memcpy(buffer, bytes.data(), bytes.size());
  *outLength = static_cast<std::int32_t>(bytes.size());
  return buffer;
}

std::uint8_t* applyEscapeKeystream(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength) {
  if (outLength == nullptr) return nullptr;
  *outLength = 0;
  const auto bytes = viewOf(input, length);
  if (bytes.empty()) return nullptr;
  std::uint8_t* buffer = handOut(bytes, outLength);
  if (buffer != nullptr) TransformKey::ApplyKeystream(KeyUse::Escape, {buffer, bytes.size()});
  return buffer;
}

}  // namespace

std::uint8_t* strip(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength) {
  if (outLength == nullptr) return nullptr;
  *outLength = 0;
  const UnwrapResult result = Unwrap(viewOf(input, length));
  if (result.status == UnwrapStatus::Corrupt) {
    log::EngineLog::Write(log::LogKind::Warning,
                             "strip: corrupt wrapped data (" + std::string(result.problem) + "), left unchanged");
  }
  if (result.status != UnwrapStatus::Unwrapped || result.payload.empty()) return nullptr;
  return handOut(result.payload, outLength);
}

// The keystream XOR is its own inverse; the two names keep each side's intent readable.
std::uint8_t* escape(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength) {
  return applyEscapeKeystream(input, length, outLength);
}

std::uint8_t* unescape(const std::uint8_t* input, std::int32_t length, std::int32_t* outLength) {
  return applyEscapeKeystream(input, length, outLength);
}

void FreeBuffer(std::uint8_t* buffer) { std::free(buffer); }

}  // namespace ashen::transform
