/*
 * Streams a batch of sprite vertices to GL and draws it as indexed triangles. Upload makes the GL
 * objects on first use and stores the quad count that Draw then reads, so it must come first.
 */
#include "platform/render/sprite_quad_buffers.h"

#include <cstdint>

#include "platform/render/gl.h"

namespace ashen::render {

void SpriteQuadBuffers::Upload(const std::vector<SpriteVertex>& vertices) {
  quads_ = vertices.size() / 4;
  prepare(quads_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
               GL_STREAM_DRAW);
}

void SpriteQuadBuffers::Draw() const {
  glBindVertexArray(vertexArray_.get());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads_ * 6), GL_UNSIGNED_INT, nullptr);
}

void SpriteQuadBuffers::prepare(std::size_t quads) {
  if (!vertexArray_) {
    vertexArray_ = GlVertexArray::Make();
    vertexBuffer_ = GlBuffer::Make();
    indexBuffer_ = GlBuffer::Make();
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
    DescribeSpriteVertices();
  }
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  // Indices depend only on a quad's number, so a smaller batch uses the front of the buffer.
  if (quads <= indexedQuads_) return;
  std::vector<std::uint32_t> indices;
  indices.reserve(quads * 6);
  for (std::uint32_t quad = 0; quad < quads; ++quad) {
    const std::uint32_t first = quad * 4;
    // Quad 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
    for (std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
  }
  // This binding is recorded in the vertex array, which must therefore be bound already.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  indexedQuads_ = quads;
}

}  // namespace ashen::render
