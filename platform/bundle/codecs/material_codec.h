// The payload of a Material object.
//
// Payload: a JSON object {"shader": string, "floats": {name: number} (default none),
// "vectors": {name: [x, y, z, w]} (colours too) (default none), "textures": {name: texture
// name} (default none)}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/material.h"

namespace ashen::bundle {

struct MaterialCodec {
  static std::vector<std::uint8_t> Encode(const render::MaterialDefinition& definition);
  static std::shared_ptr<render::Material> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
