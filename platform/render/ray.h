// A ray from a camera or for a cast, and where it meets a plane.
#pragma once

#include <glm/vec3.hpp>

namespace ashen::render {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The distance along `ray` to the plane through `pointOnPlane` with normal `normal`, negative
// when the plane lies behind the origin. A ray parallel to the plane gives an infinity (NaN when
// it lies in the plane), which callers pass on as "no ground there": never a trap.
float DistanceToPlane(const Ray& ray, const glm::vec3& normal, const glm::vec3& pointOnPlane);

}  // namespace ashen::render
