// An axis-aligned box in world or object space, by centre and half-size.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace ashen::render {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  // The box around this one after `matrix` moves, turns and scales it.
  Bounds Transformed(const glm::mat4& matrix) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace ashen::render
