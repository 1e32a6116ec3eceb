// The payload of a SpriteAtlas object.
//
// Payload: a JSON object {"sprites": [sprite, ...]} where each sprite has the members of a
// Sprite payload (sprite_codec.h) plus "name". The textures live in the same bundle.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/sprite_atlas.h"

namespace ashen::bundle {

class Bundle;

struct SpriteAtlasCodec {
  static std::vector<std::uint8_t> Encode(const std::vector<std::pair<std::string, render::SpriteDefinition>>& sprites);
  static std::shared_ptr<render::SpriteAtlas> Decode(std::string name, std::span<const std::uint8_t> payload,
                                                     Bundle& bundle);
};

}  // namespace ashen::bundle
