// The Box2D world behind one engine's 2D colliders: one static body per active, enabled
// collider, its fixture rebuilt when the collider's world outline changes. Only this folder's
// sources see it; the rest of the tree reaches it through Physics2D and the colliders.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics2d/collider_2d.h"
#include "platform/physics2d/raycast_hit_2d.h"

namespace ashen::engine {
class Engine;
class GameObject;
}

namespace ashen::physics2d {

// One cast: a ray (a zero-size box) or a box, with its filter, in world units.
struct CastRequest {
  glm::vec2 origin{0.0f};
  glm::vec2 direction{0.0f};  // unit length, or zero
  float distance = 0.0f;      // finite or infinite, never negative
  int layerMask = 0;
  bool nearestOnly = false;
  glm::vec2 boxSize{0.0f};
  float boxAngleRadians = 0.0f;
};

class PhysicsWorld2D {
 public:
  explicit PhysicsWorld2D(engine::Engine& engine);
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;
  ~PhysicsWorld2D();

  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  void MarkChanged(const Collider2D& collider);
  void SyncTransforms();

  // Hits nearest first (ties in the order the colliders were added); at most one when the
  // request asks for the nearest only.
  std::vector<RaycastHit2D> Raycast(const CastRequest& request);
  std::vector<RaycastHit2D> BoxCast(const CastRequest& request);

  // The Box2D world itself, for a benchmark that measures Box2D's own query loop beside ours.
  b2World& box2dWorld() { return world_; }

 private:
  struct Entry {
    Collider2D* collider = nullptr;  // null for a free slot
    const engine::GameObject* object = nullptr;  // the collider's, whose layer every cast reads
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;    // null while the outline is empty
    PlaneMap2D placement;  // of the outline below
    WorldOutline2D outline;
    std::uint64_t addedOrder = 0;
    bool pending = false;
  };
  struct Found {
    std::size_t slot;
    float fraction;
    b2Vec2 point;
    b2Vec2 normal;
  };
  class RaySearch;
  class BoxSearch;

  void prepareForQuery();
  void syncEntry(Entry& entry);
  void rebuildFixture(Entry& entry);
  bool layerAccepts(const Entry& entry, int layerMask) const;
  // Nearer first; at one distance, the collider added first.
  bool isNearer(const Found& a, const Found& b) const;
  // How far a cast from `origin` must reach to pass every collider there is; at least `extent`.
  float reachFrom(glm::vec2 origin, float extent) const;
  // A cast that does not move: what the box (or, without one, the origin point) overlaps.
  std::vector<RaycastHit2D> overlapsAtOrigin(const CastRequest& request, const b2PolygonShape* box);
  std::vector<Found> pointSearch(const CastRequest& request) const;
  std::vector<RaycastHit2D> finish(std::vector<Found>& found, const CastRequest& request, float castLength) const;

  engine::Engine& engine_;
  b2World world_;
  std::vector<Entry> entries_;
  std::vector<std::size_t> freeSlots_;
  std::vector<std::size_t> pendingSlots_;
  std::uint64_t nextAddedOrder_ = 0;
  std::int64_t syncedFrame_ = -1;
  // Grows with every fixture and never shrinks: a bound, not the tight box, for unlimited casts.
  b2AABB bounds_{};
  bool hasBounds_ = false;
};

}  // namespace ashen::physics2d
