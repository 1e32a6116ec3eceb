#include "platform/engine/euler_angles.h"

#include <cmath>

#include <glm/mat3x3.hpp>

namespace ashen::engine {
namespace {

float WithinTurn(float degrees) {
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped + 0.0f;
}

}  // namespace

glm::quat FromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEuler(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);  // m[column][row]
  // x from its sine and cosine both, which keeps it exact near +-90 where the sine flattens.
  const float cosX = std::hypot(m[2][0], m[2][2]);
  glm::vec3 r{std::atan2(-m[2][1], cosX), 0.0f, 0.0f};
  if (cosX > 1e-4f) {
    r.y = std::atan2(m[2][0], m[2][2]);
    r.z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: y and z turn about one axis, so z is taken as 0
    r.y = std::atan2(-m[0][2], m[0][0]);
  }
  const glm::vec3 degrees = glm::degrees(r);
  return {WithinTurn(degrees.x), WithinTurn(degrees.y), WithinTurn(degrees.z)};
}

}  // namespace ashen::engine
