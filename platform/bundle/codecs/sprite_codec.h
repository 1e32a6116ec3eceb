// The payload of a Sprite object.
//
// Payload: a JSON object {"texture": name of a texture in the same bundle, "rect": [x, y,
// width, height] in pixels of that texture, "border": [left, bottom, right, top] in pixels
// (default zeros), "pivot": [x, y] as fractions of the rect (default [0.5, 0.5])}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/render/sprite.h"

namespace ashen::bundle {

class Bundle;

struct SpriteCodec {
  static std::vector<std::uint8_t> Encode(const render::SpriteDefinition& definition);
  // The sprite's texture is read from `bundle`.
  static std::shared_ptr<render::Sprite> Decode(std::string name, std::span<const std::uint8_t> payload,
                                                Bundle& bundle);

  // The JSON form, shared with sprite atlases, which list sprites in the same shape.
  static nlohmann::json ToJson(const render::SpriteDefinition& definition);
  static std::shared_ptr<render::Sprite> FromJson(std::string name, const nlohmann::json& object, Bundle& bundle);
};

}  // namespace ashen::bundle
