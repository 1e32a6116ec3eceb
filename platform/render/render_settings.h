// RenderSettings: the scene-wide values every shader may read, the ambient light. They belong to
// one run of the client: the running client owns a RenderSettings, and the renderer and the
// lighting components reach it through Current().
#pragma once

#include <glm/vec4.hpp>

namespace ashen::render {

class RenderSettings {
 public:
  // The newest settings take over; settings destroyed while current leave none current.
  RenderSettings();
  ~RenderSettings();
  RenderSettings(const RenderSettings&) = delete;
  RenderSettings& operator=(const RenderSettings&) = delete;

  // The settings that took over last. A process without an owner (a tool, a test of one class)
  // gets one set made on first use, which it keeps.
  static RenderSettings& Current();

  glm::vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  float ambientIntensity = 1;

  // What the shaders add for ambient light: the colour times the intensity, alpha as set.
  glm::vec4 ambientColor() const;
};

}  // namespace ashen::render
