// The key the byte transforms draw their keystreams from. The built-in default comes from the
// build setting ASHEN_TRANSFORM_KEY; a host or tool may replace it at start-up, before any thread
// uses the transforms. It is not a secret (the client carries it), but it is never logged.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace ashen::transform {

// The two keystreams are derived separately, so that an escaped message and a wrapped file never
// share one.
enum class KeyUse { Wrap, Escape };

class TransformKey {
 public:
  static void Set(std::string_view key);
  static void RestoreDefault();

  // XORs `bytes` in place with the keystream for `use`, from its start.
  static void ApplyKeystream(KeyUse use, std::span<std::uint8_t> bytes);
};

}  // namespace ashen::transform
