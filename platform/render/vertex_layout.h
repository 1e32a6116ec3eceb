// The vertex formats the renderer sends: meshes carry every attribute, sprite batches only the
// three a sprite needs. Attribute locations match the shader prelude's inputs.
#pragma once

#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ashen::render {

struct MeshVertex {
  glm::vec3 position;
  glm::u8vec4 color;
  glm::vec2 uv;
  glm::vec2 uv2;
  glm::vec2 uv3;
};

struct SpriteVertex {
  glm::vec3 position;
  glm::u8vec4 color;
  glm::vec2 uv;
};

// Points the bound vertex array's attributes at the bound buffer, laid out as MeshVertex or
// SpriteVertex. The attributes a layout lacks read their constant default.
void DescribeMeshVertices();
void DescribeSpriteVertices();

}  // namespace ashen::render
