// Camera: what the framework sets on a scene camera. Rendering itself is headless.
#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace ashen::render {

class Camera : public engine::Component {
 public:
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace ashen::render
