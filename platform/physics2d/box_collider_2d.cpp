/*
 * Turns a box's size and offset into a world-space quad: the four local corners go through the
 * plane map, a quad that is too thin or not finite is dropped, and the winding is made
 * counter-clockwise.
 */
#include "platform/physics2d/box_collider_2d.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ashen::physics2d {
namespace {

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool hasExtent(const std::array<glm::vec2, 4>& corners) {
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec2 edge = corners[(i + 1) % corners.size()] - corners[i];
    if (!std::isfinite(edge.x) || !std::isfinite(edge.y) || glm::length(edge) < Collider2D::kMinExtent) return false;
  }
  // Edges long enough but parallel: a box flattened by a skewing parent.
  const glm::vec2 along = corners[1] - corners[0];
  const glm::vec2 across = corners[3] - corners[0];
  // The cross product over the longer side is the height above that side. Edges (2, 0) and (1,
  // 0.00005) give 0.0001 against a limit of 0.0002, so that sliver is rejected though both edges
  // are long enough.
  return std::abs(cross(along, across)) >= Collider2D::kMinExtent * std::max(glm::length(along), glm::length(across));
}

}  // namespace

void BoxCollider2D::SetSize(glm::vec2 size) {
  size_ = size;
  OutlineChanged();
}

WorldOutline2D BoxCollider2D::OutlineIn(const PlaneMap2D& toWorld) const {
  const glm::vec2 half = size_ * 0.5f;
  WorldOutline2D outline{.kind = WorldOutline2D::Kind::Quad};
  outline.corners = {toWorld(offset() + glm::vec2(-half.x, -half.y)), toWorld(offset() + glm::vec2(half.x, -half.y)),
                     toWorld(offset() + glm::vec2(half.x, half.y)), toWorld(offset() + glm::vec2(-half.x, half.y))};
  if (!hasExtent(outline.corners)) return {};
  // A mirroring scale (or a negative size) turns the corners clockwise.
  if (cross(outline.corners[1] - outline.corners[0], outline.corners[3] - outline.corners[0]) < 0.0f) {
    // The outward normals in quadShape rely on counter-clockwise order.
    std::reverse(outline.corners.begin(), outline.corners.end());
  }
  return outline;
}

}  // namespace ashen::physics2d
