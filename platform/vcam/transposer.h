// Transposer: the follow component of a virtual camera. It keeps the camera at an offset from
// its follow target, the offset read in a frame chosen by the binding mode, and closes the gap
// to that point with a damping time per axis of that frame.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/lua/class_info.h"

namespace ashen::vcam {

enum class BindingMode : std::uint8_t {
  TargetRotationAtAssign,  // the target's rotation when it was assigned
  TargetYaw,               // the target's turn about the world's up axis only
  TargetRotationNoRoll,    // the target's rotation without its roll
  TargetRotation,          // the target's whole rotation
  World,                   // the world's axes
  FacingTarget,            // the world's axes, turned to face the target from where the camera is
};

class Transposer : public std::enable_shared_from_this<Transposer> {
 public:
  BindingMode bindingMode = BindingMode::TargetYaw;
  glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
  // Seconds to close most of the gap on each axis of the binding frame; 0 follows at once.
  float xDamping = 1.0f;
  float yDamping = 1.0f;
  float zDamping = 1.0f;

  // Where the camera should be for a target at `targetPosition` turned by `targetRotation`.
  glm::vec3 DesiredPosition(const glm::vec3& targetPosition, const glm::quat& targetRotation,
                            const glm::vec3& cameraPosition) const;
  // The camera's next position from `current`, `deltaTime` seconds on; a negative time (a cut)
  // jumps there.
  glm::vec3 Follow(const glm::vec3& current, const glm::vec3& targetPosition, const glm::quat& targetRotation,
                   float deltaTime) const;
  // Called when a new target is assigned: TargetRotationAtAssign takes its rotation here.
  void OnTargetAssigned(const glm::quat& targetRotation) { assignedRotation_ = targetRotation; }

 private:
  glm::quat bindingRotation(const glm::quat& targetRotation, const glm::vec3& toTarget) const;

  glm::quat assignedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// How much of a gap is closed in `deltaTime` with damping time `damping`: most of it (all but a
// hundredth) once `damping` seconds have passed, however the time is split into frames.
float DampedShare(float damping, float deltaTime);

// The Lua surface of the follow component (transposer_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Transposer*);

}  // namespace ashen::vcam
