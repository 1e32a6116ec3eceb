/*
 * Turns a sprite and its object's transform into a world-space quad with texture coordinates, and
 * that quad into a bounding box. With nothing to draw, the quad is all zeros and the box shrinks
 * to the world origin.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace ashen::render {
namespace {

// One material for every sprite renderer that is given none, so that they batch together.
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
  static const std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find(kSpriteShaderName));
  return material;
}

}  // namespace

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultSpriteMaterial()); }

// A sprite destroyed with its atlas can still be held here, so validity is tested as well as null.
bool SpriteRenderer::hasSomethingToDraw() const {
  return sprite != nullptr && sprite->isValid() && sprite->texture() != nullptr;
}

SpriteRenderer::Quad SpriteRenderer::WorldQuad() const {
  Quad quad{};
  if (!hasSomethingToDraw()) return quad;
  const Rect& rect = sprite->rect();
  const glm::vec2 size = glm::vec2(rect.width, rect.height) / kPixelsPerUnit;
  // With a pivot of 0.5, a 200 x 100 pixel rect runs from (-1, -0.5) to (1, 0.5) around the
  // object.
  const glm::vec2 low = -sprite->pivot() * size;
  const glm::vec2 high = low + size;
  const glm::mat4 world = transform().localToWorldMatrix();
  const std::array<glm::vec2, 4> local{{{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}}};
  for (std::size_t i = 0; i < 4; ++i) quad.corners[i] = glm::vec3(world * glm::vec4(local[i], 0.0f, 1.0f));
  const Texture& texture = *sprite->texture();
  // The minimum of 1 keeps the division finite for a texture without a size.
  const glm::vec2 texel = 1.0f / glm::vec2(std::max(texture.width(), 1), std::max(texture.height(), 1));
  const glm::vec2 uvLow = glm::vec2(rect.x, rect.y) * texel;
  const glm::vec2 uvHigh = glm::vec2(rect.x + rect.width, rect.y + rect.height) * texel;
  quad.uvs = {{{uvLow.x, uvLow.y}, {uvHigh.x, uvLow.y}, {uvHigh.x, uvHigh.y}, {uvLow.x, uvHigh.y}}};
  return quad;
}

Bounds SpriteRenderer::bounds() const { return BoundsOf(WorldQuad()); }

Bounds SpriteRenderer::BoundsOf(const Quad& quad) {
  // Starting from a corner, not from zero, keeps the origin out of the box.
  glm::vec3 low = quad.corners[0];
  glm::vec3 high = quad.corners[0];
  for (const glm::vec3& corner : quad.corners) {
    low = glm::min(low, corner);
    high = glm::max(high, corner);
  }
  return Bounds::FromMinMax(low, high);
}

}  // namespace ashen::render
