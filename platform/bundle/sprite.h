// A rectangle of a texture drawn as an image, with nine-slice borders and a pivot.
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

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/bundle/rect.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

class Bundle;
class Texture;

struct SpriteDefinition {
  std::string textureName;
  Rect rect;
  glm::vec4 border{0.0f};  // left, bottom, right, top
  glm::vec2 pivot{0.5f};
};

class Sprite final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::Sprite;

  Sprite(std::string name, SpriteDefinition definition, std::shared_ptr<Texture> texture);

  static std::vector<std::uint8_t> Encode(const SpriteDefinition& definition);
  static std::shared_ptr<Sprite> Decode(std::string name, std::span<const std::uint8_t> payload, Bundle& bundle);

  // The JSON form, shared with sprite atlases, which list sprites in the same shape.
  static nlohmann::json ToJson(const SpriteDefinition& definition);
  static std::shared_ptr<Sprite> FromJson(std::string name, const nlohmann::json& object, Bundle& bundle);

  const SpriteDefinition& definition() const { return definition_; }
  const Rect& rect() const { return definition_.rect; }
  const glm::vec4& border() const { return definition_.border; }
  const glm::vec2& pivot() const { return definition_.pivot; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }

 private:
  void ReleaseData() override { texture_.reset(); }

  SpriteDefinition definition_;
  std::shared_ptr<Texture> texture_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Sprite*);

}  // namespace ashen::bundle
