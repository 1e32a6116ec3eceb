/*
 * Fits an axis-aligned box around a transformed one by summing each matrix column's absolute value
 * times its half-size.
 */
#include "platform/render/bounds.h"

#include <glm/glm.hpp>

namespace ashen::render {

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
  const glm::vec3 center3 = glm::vec3(matrix * glm::vec4(center, 1.0f));
  glm::vec3 half(0.0f);
  for (int axis = 0; axis < 3; ++axis) half += glm::abs(glm::vec3(matrix[axis])) * extents[axis];
  return {center3, half};
}

}  // namespace ashen::render
