// Bezier: one cubic Bezier curve held by its four control points.
#pragma once

#include <glm/vec3.hpp>

#include "platform/lua/class_info.h"

namespace ashen {

class Bezier {
 public:
  Bezier(const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2, const glm::vec3& v3)
      : p0(v0), p1(v1), p2(v2), p3(v3) {}

  // The point at t, clamped to [0, 1].
  glm::vec3 GetPointAtTime(float t) const;
  static glm::vec3 CalculateBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                        const glm::vec3& p3);

  glm::vec3 p0;
  glm::vec3 p1;
  glm::vec3 p2;
  glm::vec3 p3;
};

// The Lua surface (bezier_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Bezier*);

}  // namespace ashen
