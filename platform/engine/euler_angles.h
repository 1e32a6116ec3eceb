// Euler angles as scripts give them: degrees, applied z first, then x, then y (about the fixed
// axes), read back within 0..360.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ashen::engine {

glm::quat FromEuler(const glm::vec3& degrees);
glm::vec3 ToEuler(const glm::quat& rotation);

}  // namespace ashen::engine
