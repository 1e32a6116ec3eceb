// Draws a sprite as a quad on its object, tinted by a colour. Sprites are 100 pixels per world
// unit, placed by their pivot. Sprites of one texture and material next to each other in the
// drawing order are drawn together (see FrameRenderer).
#pragma once

#include <array>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/lua/class_info.h"
#include "platform/render/renderer.h"

namespace ashen::render {

class Sprite;

class SpriteRenderer : public Renderer {
 public:
  static constexpr float kPixelsPerUnit = 100.0f;

  SpriteRenderer();

  std::shared_ptr<Sprite> sprite;
  glm::vec4 color{1.0f};

  Bounds bounds() const override;
  bool hasSomethingToDraw() const override;

  struct Quad {
    std::array<glm::vec3, 4> corners;  // world space: bottom left, bottom right, top right, top left
    std::array<glm::vec2, 4> uvs;
  };
  // The sprite's quad as it is drawn now.
  Quad WorldQuad() const;
  static Bounds BoundsOf(const Quad& quad);
};

// The Lua surface of SpriteRenderer (sprite_renderer_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SpriteRenderer*);

}  // namespace ashen::render
