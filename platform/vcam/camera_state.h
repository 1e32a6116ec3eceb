// What a virtual camera asks of the real camera: placement and lens. A brain blends two states
// and writes the result to its camera.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ashen::vcam {

// Which projection a lens asks for: the real camera's own, or one forced by the lens.
enum class LensOverride : std::uint8_t { None, Orthographic, Perspective };

struct LensSettings {
  float orthographicSize = 10.0f;  // half the view's height in world units
  float fieldOfView = 40.0f;       // vertical, in degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 5000.0f;
  LensOverride modeOverride = LensOverride::None;

  // Whether the lens is orthographic on a real camera whose own setting is `cameraOrthographic`.
  bool IsOrthographic(bool cameraOrthographic) const {
    return modeOverride == LensOverride::None ? cameraOrthographic : modeOverride == LensOverride::Orthographic;
  }
};

struct CameraState {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  LensSettings lens;
};

// `t` of the way from `from` to `to` (0..1): positions and lens numbers straight, rotations along
// the shorter arc; the projection is the incoming one's throughout.
CameraState Blend(const CameraState& from, const CameraState& to, float t);

}  // namespace ashen::vcam
