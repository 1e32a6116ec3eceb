// The payload of a ShaderVariantCollection object.
//
// Payload: a JSON object {"variants": [{"shader": string, "keywords": [string, ...]}, ...]}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/shader_variant_collection.h"

namespace ashen::bundle {

struct ShaderVariantCollectionCodec {
  static std::vector<std::uint8_t> Encode(const std::vector<render::ShaderVariant>& variants);
  static std::shared_ptr<render::ShaderVariantCollection> Decode(std::string name,
                                                                 std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
