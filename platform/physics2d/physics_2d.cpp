/*
 * Checks and normalises the arguments of the static query calls, then passes them to the current
 * engine's PhysicsWorld2D. Each cast builds a CastRequest first; if that yields none, the world is
 * not touched and the result is empty. The nearest-only and the all-hits calls share one path and
 * differ in the nearestOnly flag and in how the returned vector is unpacked.
 */
#include "platform/physics2d/physics_2d.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/physics2d/physics_world_2d.h"

namespace ashen::physics2d {
namespace {

bool isFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A request the world can run, or none for input that no cast can answer (a non-finite origin
// or direction, a negative or NaN distance): those find nothing rather than reach Box2D, whose
// checks abort the process.
std::optional<CastRequest> rayRequest(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask,
                                      bool nearestOnly) {
  // The negated comparison rejects NaN as well as negative distances, while infinity passes as an
  // unlimited cast.
  if (!isFinite(origin) || !isFinite(direction) || !(distance >= 0.0f)) return std::nullopt;
  const float length = glm::length(direction);
  CastRequest request;
  request.origin = origin;
  // With unit length, distance stays in world units: (3, 4) becomes (0.6, 0.8). A zero direction
  // is kept as zero, since dividing would give NaN, and the world then tests only for overlap at
  // the origin.
  request.direction = length > 0.0f ? direction / length : glm::vec2(0.0f);
  request.distance = distance;
  request.layerMask = layerMask;
  request.nearestOnly = nearestOnly;
  return request;
}

std::optional<CastRequest> boxRequest(glm::vec2 origin, glm::vec2 size, float angle, glm::vec2 direction,
                                      float distance, int layerMask, bool nearestOnly) {
  std::optional<CastRequest> request = rayRequest(origin, direction, distance, layerMask, nearestOnly);
  if (!request || !isFinite(size) || !std::isfinite(angle)) return std::nullopt;
  // The sign of a size has no effect: (-2, 1) casts the same box as (2, 1).
  request->boxSize = glm::abs(size);
  request->boxAngleRadians = glm::radians(angle);
  return request;
}

// Looked up on each call, so queries follow whichever engine is current.
PhysicsWorld2D& world() { return engine::Engine::Current().extension<PhysicsWorld2D>(); }

// The world returns hits sorted, so the front one is the nearest.
RaycastHit2D nearest(const std::vector<RaycastHit2D>& hits) { return hits.empty() ? RaycastHit2D{} : hits.front(); }

}  // namespace

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
  const std::optional<CastRequest> request = rayRequest(origin, direction, distance, layerMask, true);
  return request ? nearest(world().Raycast(*request)) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                                int layerMask) {
  const std::optional<CastRequest> request = rayRequest(origin, direction, distance, layerMask, false);
  return request ? world().Raycast(*request) : std::vector<RaycastHit2D>{};
}

RaycastHit2D Physics2D::BoxCast(glm::vec2 origin, glm::vec2 size, float angle, glm::vec2 direction, float distance,
                                int layerMask) {
  const std::optional<CastRequest> request = boxRequest(origin, size, angle, direction, distance, layerMask, true);
  return request ? nearest(world().BoxCast(*request)) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::BoxCastAll(glm::vec2 origin, glm::vec2 size, float angle, glm::vec2 direction,
                                                float distance, int layerMask) {
  const std::optional<CastRequest> request = boxRequest(origin, size, angle, direction, distance, layerMask, false);
  return request ? world().BoxCast(*request) : std::vector<RaycastHit2D>{};
}

void Physics2D::SyncTransforms() { world().SyncTransforms(); }

}  // namespace ashen::physics2d
