// Lights: the values the renderer hands to the shaders.
#include "platform/render/light.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/engine/game_object.h"

namespace ashen::render {

// With 0 as its first argument, std::max also turns NaN into 0.
void Light::SetIntensity(float intensity) { intensity_ = std::max(0.0f, intensity); }

void Light::SetShadowStrength(float strength) { shadowStrength_ = std::clamp(strength, 0.0f, 1.0f); }

glm::vec4 Light::finalColor() const { return {glm::vec3(color) * intensity_, color.a}; }

glm::vec3 Light::direction() const {
  // The 3x3 part drops the translation, and the division below removes the scale; an axis scaled
  // to zero length falls back to world +z instead of dividing by zero.
  const glm::vec3 forward = glm::mat3(transform().localToWorldMatrix()) * glm::vec3(0.0f, 0.0f, 1.0f);
  const float length = glm::length(forward);
  return length > 0 ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

}  // namespace ashen::render
