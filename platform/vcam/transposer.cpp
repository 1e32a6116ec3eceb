// Following a target at an offset, with per-axis damping.
#include "platform/vcam/transposer.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ashen::vcam {
namespace {

// The share of a gap left once the damping time has passed.
constexpr float kResidual = 0.01f;

// The turn of `rotation` about the world's up axis.
glm::quat YawOf(const glm::quat& rotation) {
  glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  forward.y = 0;
  if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
  forward = glm::normalize(forward);
  return glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0));
}

// `rotation` without its turn about its own forward axis.
glm::quat WithoutRoll(const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  if (std::abs(forward.y) > 0.9999f) return YawOf(rotation);
  return glm::quatLookAtLH(forward, glm::vec3(0, 1, 0));
}

}  // namespace

float DampedShare(float damping, float deltaTime) {
  if (damping <= 0 || deltaTime < 0) return 1.0f;
  return 1.0f - std::exp(std::log(kResidual) * deltaTime / damping);
}

glm::quat Transposer::bindingRotation(const glm::quat& targetRotation, const glm::vec3& toTarget) const {
  switch (bindingMode) {
    case BindingMode::TargetRotationAtAssign: return assignedRotation_;
    case BindingMode::TargetYaw: return YawOf(targetRotation);
    case BindingMode::TargetRotationNoRoll: return WithoutRoll(targetRotation);
    case BindingMode::TargetRotation: return targetRotation;
    case BindingMode::World: return glm::quat(1, 0, 0, 0);
    case BindingMode::FacingTarget: {
      const glm::vec3 flat(toTarget.x, 0, toTarget.z);
      if (glm::length(flat) < 1e-6f) return glm::quat(1, 0, 0, 0);
      return glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0, 1, 0));
    }
  }
  return glm::quat(1, 0, 0, 0);
}

glm::vec3 Transposer::DesiredPosition(const glm::vec3& targetPosition, const glm::quat& targetRotation,
                                      const glm::vec3& cameraPosition) const {
  return targetPosition + bindingRotation(targetRotation, targetPosition - cameraPosition) * followOffset;
}

glm::vec3 Transposer::Follow(const glm::vec3& current, const glm::vec3& targetPosition,
                             const glm::quat& targetRotation, float deltaTime) const {
  const glm::quat frame = bindingRotation(targetRotation, targetPosition - current);
  const glm::vec3 desired = targetPosition + frame * followOffset;
  // The gap is damped axis by axis in the binding frame.
  const glm::vec3 gap = glm::inverse(frame) * (desired - current);
  const glm::vec3 closed(gap.x * DampedShare(xDamping, deltaTime), gap.y * DampedShare(yDamping, deltaTime),
                         gap.z * DampedShare(zDamping, deltaTime));
  return current + frame * closed;
}

}  // namespace ashen::vcam
