#include "path/ambient_random.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"

namespace ashen::ambient {

float Draw(float min, float max) { return engine::Engine::Current().random().Range(min, max); }

float Progress(double elapsed, double length) {
  if (length <= 0) return 1.0f;
  return static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0));
}

glm::vec3 Normalised(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

}  // namespace ashen::ambient
