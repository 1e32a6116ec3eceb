// Whole-number fields of clips come from bundles as doubles: out-of-range or non-finite values
// read as 0 instead of overflowing the conversion.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/timeline/timeline_asset.h"

namespace ashen {

inline std::int32_t IntField(const timeline::ClipFields& fields, std::string_view key) {
  const double value = fields.Number(key);
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  return std::isfinite(value) && value >= kMin && value <= kMax ? static_cast<std::int32_t>(value) : 0;
}

}  // namespace ashen
