// A rectangle of a texture drawn as an image, with nine-slice borders and a pivot. Its bundle
// payload is read and written by bundle::SpriteCodec.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"
#include "platform/render/rect.h"

namespace ashen::render {

class Texture;

struct SpriteDefinition {
  std::string textureName;
  Rect rect;                // in pixels of the texture
  glm::vec4 border{0.0f};  // left, bottom, right, top, in pixels
  glm::vec2 pivot{0.5f};   // fractions of the rect
};

class Sprite final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Sprite;

  Sprite(std::string name, SpriteDefinition definition, std::shared_ptr<Texture> texture);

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

// The Lua surface of the asset (sprite_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Sprite*);

}  // namespace ashen::render
