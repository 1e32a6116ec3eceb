// A triangle mesh: positions, triangles, up to three uv sets and vertex colours on the CPU, sent to
// the GPU as one interleaved buffer when it is next drawn after a change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include "platform/lua/class_info.h"
#include "platform/render/bounds.h"
#include "platform/render/gl_names.h"

namespace ashen::render {

class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return name_; }

  // Positions first: the other arrays and the triangles are checked against their count.
  void SetVertices(std::vector<glm::vec3> vertices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Three indices per triangle. Refused with one log line (the old triangles kept) when the
  // count is not a multiple of three or an index is outside the vertices.
  bool SetTriangles(std::vector<int> triangles);
  const std::vector<int>& triangles() const { return triangles_; }

  // Per-vertex arrays: empty, or one entry per vertex (else refused with one log line).
  // channel 0 is uv, 1 is uv2, 2 is uv3.
  bool SetUVs(int channel, std::vector<glm::vec2> uvs);
  const std::vector<glm::vec2>& uv() const { return uvs_[0]; }
  const std::vector<glm::vec2>& uv2() const { return uvs_[1]; }
  const std::vector<glm::vec2>& uv3() const { return uvs_[2]; }
  bool SetColors(std::vector<glm::vec4> colors);
  bool SetColors32(const std::vector<glm::u8vec4>& colors);
  // Colours in 0..1; white for every vertex when none were set.
  std::vector<glm::vec4> colors() const;
  std::vector<glm::u8vec4> colors32() const { return colors32_; }

  // Empties every array.
  void Clear();
  // The box around the vertices, kept current by SetVertices.
  const Bounds& bounds() const { return bounds_; }

  // Draws the triangles with the current program; uploads first after a change. False without
  // a render context or when there is nothing (valid) to draw.
  bool Draw();

 private:
  bool checkPerVertex(std::size_t count, const char* what) const;
  bool upload();

  std::string name_;
  std::vector<glm::vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<glm::vec2> uvs_[3];
  std::vector<glm::u8vec4> colors32_;
  Bounds bounds_;
  bool dirty_ = true;
  bool drawable_ = false;
  GlVertexArray vertexArray_;
  GlBuffer vertexBuffer_;
  GlBuffer indexBuffer_;
  int indexCount_ = 0;
};

// The Lua surface of Mesh (mesh_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Mesh*);

}  // namespace ashen::render
