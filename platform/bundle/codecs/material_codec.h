// The payload of a Material object.
//
// Payload: a JSON object {"shader": string, "floats": {name: number} (default none),
// "vectors": {name: [x, y, z, w]} (colours too) (default none), "textures": {name: texture
// name} (default none)}. The textures the bundle itself holds are set on the material when it is
// read; others (in bundles it depends on) stay named in its definition only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/material.h"

namespace ashen::bundle {

class Bundle;

struct MaterialCodec {
  static std::vector<std::uint8_t> Encode(const render::MaterialDefinition& definition);
  static std::shared_ptr<render::Material> Decode(std::string name, std::span<const std::uint8_t> payload);
  // Decode, then the textures found in `bundle` set by their property names.
  static std::shared_ptr<render::Material> Decode(std::string name, std::span<const std::uint8_t> payload,
                                                  Bundle& bundle);
};

}  // namespace ashen::bundle
