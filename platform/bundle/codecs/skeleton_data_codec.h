// The payload of a SkeletonData object.
//
// Payload: a JSON object {"bounds": [x, y, width, height], "animations": [name, ...],
// "data": any JSON value (default null), kept as the runtime's own data}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/skeleton_data.h"

namespace ashen::bundle {

struct SkeletonDataCodec {
  static std::vector<std::uint8_t> Encode(const render::SkeletonDefinition& definition);
  static std::shared_ptr<render::SkeletonData> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
