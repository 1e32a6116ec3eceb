// The GL side of a batch of sprite quads, shared by the frame's sprite batches and the overlay
// that draws the UI stage: the vertices go up once per draw, and an index buffer holds two
// triangles per quad for as many quads as the largest batch yet.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/gl_names.h"
#include "platform/render/vertex_layout.h"

namespace ashen::render {

class SpriteQuadBuffers {
 public:
  // Sends `vertices`, four per quad.
  void Upload(const std::vector<SpriteVertex>& vertices);
  // Draws the quads last uploaded with the program in use.
  void Draw() const;

 private:
  void prepare(std::size_t quads);

  GlVertexArray vertexArray_;
  GlBuffer vertexBuffer_;
  GlBuffer indexBuffer_;
  std::size_t indexedQuads_ = 0;
  std::size_t quads_ = 0;
};

}  // namespace ashen::render
