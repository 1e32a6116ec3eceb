// What a 2D ray or box cast found: the collider and where the cast met it.
#pragma once

#include <glm/vec2.hpp>

namespace ashen::physics2d {

class Collider2D;

struct RaycastHit2D {
  // Valid until the collider is destroyed; null when nothing was hit.
  Collider2D* collider = nullptr;
  glm::vec2 point{0.0f};
  // Facing back along the cast. A cast that starts inside a collider hits it at distance 0 with
  // the normal opposite to its direction.
  glm::vec2 normal{0.0f};
  float distance = 0.0f;
  // distance / the cast's maximum distance; 0 for a cast without a limit.
  float fraction = 0.0f;

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace ashen::physics2d
