// The four curve formulas that paths are sampled with. Each clamps its parameter to [0, 1]
// first; a parameter that is not a number counts as 0, so no NaN reaches a scene object.
#pragma once

#include <glm/vec3.hpp>

#include "platform/lua/class_info.h"

namespace ashen {

class BezierUtilities {
 public:
  static float Clamp01(float t);

  static glm::vec3 CalculateLinerPoint(const glm::vec3& p0, const glm::vec3& p1, float t);
  static glm::vec3 CalculateBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
  static glm::vec3 CalculateCubicBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                             const glm::vec3& p3, float t);
  // The uniform Catmull-Rom point between p1 (t = 0) and p2 (t = 1).
  static glm::vec3 CalculateCRSplinePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                          const glm::vec3& p3, float t);
};

// The Lua surface (bezier_utilities_lua.cpp).
const lua::ClassInfo& LuaClassOf(const BezierUtilities*);

}  // namespace ashen
