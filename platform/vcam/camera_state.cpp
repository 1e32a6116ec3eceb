// Blending two camera states.
#include "platform/vcam/camera_state.h"

#include <glm/common.hpp>

namespace ashen::vcam {

CameraState Blend(const CameraState& from, const CameraState& to, float t) {
  CameraState blended = to;
  blended.position = glm::mix(from.position, to.position, t);
  blended.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, t));
  blended.lens.orthographicSize = glm::mix(from.lens.orthographicSize, to.lens.orthographicSize, t);
  blended.lens.fieldOfView = glm::mix(from.lens.fieldOfView, to.lens.fieldOfView, t);
  blended.lens.nearClipPlane = glm::mix(from.lens.nearClipPlane, to.lens.nearClipPlane, t);
  blended.lens.farClipPlane = glm::mix(from.lens.farClipPlane, to.lens.farClipPlane, t);
  return blended;
}

}  // namespace ashen::vcam
