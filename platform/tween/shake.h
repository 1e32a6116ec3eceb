// A position shake: the placement's local position runs out to `vibrato` points around where it
// started and comes back there at the end. The points alternate sides by `strength` per axis;
// `randomness` (degrees, 0 to 180) turns each about the up axis by a random angle up to it,
// `fadeOut` shrinks them towards the end, `snapping` rounds positions to whole units.
#pragma once

#include <glm/vec3.hpp>

#include "platform/tween/tween.h"

namespace ashen::engine {
class Transform;
}

namespace ashen::tween {

struct ShakeSettings {
  glm::vec3 strength{1.0f};
  int vibrato = 10;
  float randomness = 90;
  bool snapping = false;
  bool fadeOut = true;
};

// Owned by the placement, killed when its object is destroyed.
Tween& ShakePosition(engine::Transform& transform, double duration, const ShakeSettings& settings);

}  // namespace ashen::tween
