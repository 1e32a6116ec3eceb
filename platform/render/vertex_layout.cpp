/*
 * Tells OpenGL where each attribute lies within an interleaved vertex, with stride and offsets
 * taken from the vertex structs themselves. The calls act on whatever vertex array and vertex
 * buffer are bound, so both must be bound first.
 */
#include "platform/render/vertex_layout.h"

#include <cstddef>

#include "platform/render/gl.h"

namespace ashen::render {
namespace {

enum Location : GLuint { kPosition = 0, kColor = 1, kUv = 2, kUv2 = 3, kUv3 = 4 };

void Attribute(GLuint location, GLint size, GLenum type, bool normalized, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(location);
  // With a buffer bound, GL takes this pointer argument as a byte offset into it.
  glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

}  // namespace

void DescribeMeshVertices() {
  constexpr auto kStride = static_cast<GLsizei>(sizeof(MeshVertex));
  Attribute(kPosition, 3, GL_FLOAT, false, kStride, offsetof(MeshVertex, position));
  // Normalized, so a colour byte of 255 reaches the shader as 1.0.
  Attribute(kColor, 4, GL_UNSIGNED_BYTE, true, kStride, offsetof(MeshVertex, color));
  Attribute(kUv, 2, GL_FLOAT, false, kStride, offsetof(MeshVertex, uv));
  Attribute(kUv2, 2, GL_FLOAT, false, kStride, offsetof(MeshVertex, uv2));
  Attribute(kUv3, 2, GL_FLOAT, false, kStride, offsetof(MeshVertex, uv3));
}

void DescribeSpriteVertices() {
  constexpr auto kStride = static_cast<GLsizei>(sizeof(SpriteVertex));
  Attribute(kPosition, 3, GL_FLOAT, false, kStride, offsetof(SpriteVertex, position));
  Attribute(kColor, 4, GL_UNSIGNED_BYTE, true, kStride, offsetof(SpriteVertex, color));
  Attribute(kUv, 2, GL_FLOAT, false, kStride, offsetof(SpriteVertex, uv));
  // Needed when the same vertex array described mesh vertices before: these two would stay enabled
  // with the mesh layout.
  glDisableVertexAttribArray(kUv2);
  glDisableVertexAttribArray(kUv3);
}

}  // namespace ashen::render
