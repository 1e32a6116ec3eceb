/*
 * Scales the radius by the longer mapped axis and maps the offset to get a world-space circle.
 */
#include "platform/physics2d/circle_collider_2d.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ashen::physics2d {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  OutlineChanged();
}

WorldOutline2D CircleCollider2D::OutlineIn(const PlaneMap2D& toWorld) const {
  const float radius = radius_ * std::max(glm::length(toWorld.x), glm::length(toWorld.y));
  const glm::vec2 centre = toWorld(offset());
  // The negated comparison also turns away a NaN radius, along with negative and tiny ones.
  if (!(radius >= kMinExtent) || !std::isfinite(radius) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) {
    return {};
  }
  return {.kind = WorldOutline2D::Kind::Circle, .centre = centre, .radius = radius};
}

}  // namespace ashen::physics2d
