// Quads drawn over a target after the cameras have drawn into it, in the target's pixels (x to
// the right, y downwards from the top left): the UI stage's pictures and text. Consecutive quads
// of one texture go out in one draw call; a change of texture starts the next.
#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>

#include "platform/render/property_sheet.h"
#include "platform/render/sprite_quad_buffers.h"
#include "platform/render/vertex_layout.h"

namespace ashen::render {

class Material;
class RenderTexture;
class SampledTexture;

class OverlayBatch {
 public:
  struct Quad {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    // Texture coordinates of the top left and bottom right corners; v runs downwards, as the
    // texture's rows do.
    glm::vec2 uvTopLeft{0, 0};
    glm::vec2 uvBottomRight{1, 1};
    glm::u8vec4 color{255, 255, 255, 255};
  };

  OverlayBatch();
  OverlayBatch(const OverlayBatch&) = delete;
  OverlayBatch& operator=(const OverlayBatch&) = delete;
  ~OverlayBatch();

  // Starts drawing into `target`; false (and nothing drawn until the next Begin) without a
  // render context.
  bool Begin(RenderTexture& target);
  // Without a texture the quad is filled with its colour.
  void Add(const std::shared_ptr<SampledTexture>& texture, const Quad& quad);
  // Draws what is gathered; the draw calls since Begin.
  int End();

 private:
  void flush();

  bool drawing_ = false;
  int width_ = 0;
  int height_ = 0;
  int drawCalls_ = 0;
  std::shared_ptr<SampledTexture> texture_;
  std::vector<SpriteVertex> vertices_;
  std::shared_ptr<Material> material_;
  MaterialPropertyBlock inputs_;
  SpriteQuadBuffers buffers_;
};

}  // namespace ashen::render
