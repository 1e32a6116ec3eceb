/*
 * Keeps a Box2D world in step with the enabled colliders and answers ray and box casts against it.
 * Add gives a collider a slot in entries_, and that slot number, stored in the fixture's user
 * data, leads from a Box2D hit back to the collider. Changes only queue slots; a cast first calls
 * prepareForQuery, which rebuilds stale fixtures, then runs RaySearch, BoxSearch or pointSearch to
 * collect Found records. finish sorts those and turns them into RaycastHit2D. Fixtures are built
 * in world coordinates on bodies left at the origin, so moving an object means a new fixture.
 */
#include "platform/physics2d/physics_world_2d.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"

namespace ashen::physics2d {
namespace {

b2Vec2 toB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// Columns 0, 1 and 3 hold the images of the local x axis, y axis and origin. Dropping z projects
// onto the x-y plane, so an unscaled object turned 60 degrees about y has its x axis shortened to
// 0.5.
PlaneMap2D planeMapOf(const engine::Transform& transform) {
  const glm::mat4 toWorld = transform.localToWorldMatrix();
  return {glm::vec2(toWorld[0]), glm::vec2(toWorld[1]), glm::vec2(toWorld[3])};
}

// Fills the shape's fields directly, bypassing b2PolygonShape::Set and its welding of close
// vertices. The corners must therefore already be convex and counter-clockwise with no zero-length
// edge, which BoxCollider2D::OutlineIn ensures.
b2PolygonShape quadShape(const std::array<glm::vec2, 4>& corners) {
  b2PolygonShape shape;
  shape.m_count = static_cast<int32>(corners.size());
  glm::vec2 centroid(0.0f);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const glm::vec2 edge = corners[(i + 1) % corners.size()] - corners[i];
    shape.m_vertices[i] = toB2(corners[i]);
    // For a counter-clockwise quad this points outwards: the bottom edge (1, 0) gives (0, -1).
    shape.m_normals[i] = toB2(glm::normalize(glm::vec2(edge.y, -edge.x)));
    centroid += corners[i] * 0.25f;
  }
  shape.m_centroid = toB2(centroid);
  return shape;
}

bool contains(const b2AABB& box, b2Vec2 point) {
  return box.lowerBound.x <= point.x && point.x <= box.upperBound.x && box.lowerBound.y <= point.y &&
         point.y <= box.upperBound.y;
}

// A clip of the tree's ray that keeps it going: Box2D ends the walk on a clip of exactly 0, and
// colliders that contain the origin all sit at 0.
constexpr float kClipAtOrigin = std::numeric_limits<float>::min();

}  // namespace

// Walks Box2D's tree along the ray itself, rather than through b2World::RayCast, so that one walk
// also finds the colliders that contain the origin, which Box2D's shape tests skip. The nearest
// search clips the ray at its best hit so far; Box2D's shape tests keep a hit at exactly the clip,
// so a tie still reaches isNearer.
class PhysicsWorld2D::RaySearch {
 public:
  RaySearch(const PhysicsWorld2D& world, const CastRequest& request, float castLength)
      : world_(world), request_(request) {
    ray_.p1 = toB2(request.origin);
    ray_.p2 = toB2(request.origin + request.direction * castLength);
    ray_.maxFraction = 1.0f;
  }

  std::vector<Found> Run() {
    world_.world_.GetContactManager().m_broadPhase.RayCast(this, ray_);
    return std::move(found_);
  }

  // Box2D's tree calls this for each fixture whose box the (clipped) ray crosses.
  float RayCastCallback(const b2RayCastInput& clipped, int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(world_.world_.GetContactManager().m_broadPhase.GetUserData(proxyId));
    const std::size_t slot = proxy->fixture->GetUserData().pointer;
    if (!world_.layerAccepts(world_.entries_[slot], request_.layerMask)) return clipped.maxFraction;
    b2RayCastOutput output;
    if (proxy->fixture->RayCast(&output, clipped, proxy->childIndex)) {
      return keep({slot, output.fraction, ray_.p1 + output.fraction * (ray_.p2 - ray_.p1), output.normal}, clipped);
    }
    // The box test is a cheap filter before TestPoint. Such a hit has no surface normal, so it
    // gets the reversed direction: (1, 0) yields (-1, 0).
    if (contains(proxy->aabb, ray_.p1) && proxy->fixture->TestPoint(ray_.p1)) {
      return keep({slot, 0.0f, ray_.p1, toB2(-request_.direction)}, clipped);
    }
    return clipped.maxFraction;
  }

 private:
  // Stores a hit and returns the clip for the rest of the walk. In a nearest search found_ holds
  // at most one hit, and a best fraction of 0.3 cuts the ray to 30 percent, so boxes beyond it are
  // not visited.
  float keep(const Found& hit, const b2RayCastInput& clipped) {
    if (!request_.nearestOnly) {
      found_.push_back(hit);
      return clipped.maxFraction;
    }
    if (found_.empty()) {
      found_.push_back(hit);
    } else if (world_.isNearer(hit, found_.front())) {
      found_.front() = hit;
    }
    return std::max(found_.front().fraction, kClipAtOrigin);
  }

  const PhysicsWorld2D& world_;
  const CastRequest& request_;
  b2RayCastInput ray_;
  std::vector<Found> found_;
};

// Collects the colliders whose boxes overlap a region, then tests each against the cast box.
class PhysicsWorld2D::BoxSearch : public b2QueryCallback {
 public:
  // The box's angle is already in its vertices, so its transform carries only the origin; a
  // rotation here would turn it twice.
  BoxSearch(const PhysicsWorld2D& world, const CastRequest& request, const b2PolygonShape& box, b2Vec2 translation)
      : world_(world), request_(request), box_(box), boxAt_(toB2(request.origin), b2Rot(0.0f)), translation_(translation) {}

  std::vector<Found> Run(const b2AABB& region) {
    world_.world_.QueryAABB(this, region);
    return std::move(found_);
  }

  // Returning true keeps the query going. Candidates are collected even for a nearest-only
  // request, since finish sorts and trims them.
  bool ReportFixture(b2Fixture* fixture) override {
    const std::size_t slot = fixture->GetUserData().pointer;
    if (!world_.layerAccepts(world_.entries_[slot], request_.layerMask)) return true;
    const b2Transform& fixtureAt = fixture->GetBody()->GetTransform();
    b2ShapeCastOutput output;
    const bool met = translation_.LengthSquared() > 0.0f && cast(*fixture->GetShape(), fixtureAt, output);
    if (met && output.lambda > 0.0f) {
      found_.push_back({slot, output.lambda, output.point, output.normal});
    } else if (met || b2TestOverlap(fixture->GetShape(), 0, &box_, 0, fixtureAt, boxAt_)) {
      // Overlapping at the start, where b2ShapeCast gives no hit or one without a normal.
      found_.push_back({slot, 0.0f, boxAt_.p, toB2(-request_.direction)});
    }
    return true;
  }

 private:
  bool cast(const b2Shape& shape, const b2Transform& shapeAt, b2ShapeCastOutput& output) const {
    b2ShapeCastInput input;
    input.proxyA.Set(&shape, 0);
    input.proxyB.Set(&box_, 0);
    input.transformA = shapeAt;
    input.transformB = boxAt_;
    input.translationB = translation_;
    return b2ShapeCast(&output, &input);
  }

  const PhysicsWorld2D& world_;
  const CastRequest& request_;
  const b2PolygonShape& box_;
  b2Transform boxAt_;
  b2Vec2 translation_;
  std::vector<Found> found_;
};

PhysicsWorld2D::PhysicsWorld2D(engine::Engine& engine) : engine_(engine), world_(b2Vec2(0.0f, 0.0f)) {}

PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::Add(Collider2D& collider) {
  std::size_t slot = entries_.size();
  if (freeSlots_.empty()) {
    entries_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  // Taken after emplace_back, which may reallocate entries_ and invalidate references.
  Entry& entry = entries_[slot];
  entry = Entry{};
  entry.collider = &collider;
  entry.object = &collider.gameObject();
  const b2BodyDef staticAtOrigin;
  entry.body = world_.CreateBody(&staticAtOrigin);
  // Slots are reused, so they cannot give the order of adding: remove the first of two colliders,
  // add a third, and it takes slot 0 with order 2, still behind the second.
  entry.addedOrder = nextAddedOrder_++;
  collider.world_ = this;
  collider.slot_ = slot;
  MarkChanged(collider);
}

// The collider must be in this world, since slot_ by itself does not tell; OnDisable checks world_
// first. The body takes its fixture with it, and a queued slot may stay in pendingSlots_ for
// prepareForQuery to skip.
void PhysicsWorld2D::Remove(Collider2D& collider) {
  Entry& entry = entries_[collider.slot_];
  world_.DestroyBody(entry.body);
  entry = Entry{};
  freeSlots_.push_back(collider.slot_);
  collider.world_ = nullptr;
}

void PhysicsWorld2D::MarkChanged(const Collider2D& collider) {
  Entry& entry = entries_[collider.slot_];
  if (entry.pending) return;
  entry.pending = true;
  pendingSlots_.push_back(collider.slot_);
}

void PhysicsWorld2D::SyncTransforms() {
  syncedFrame_ = engine_.time().frameCount();
  for (Entry& entry : entries_) {
    if (entry.collider != nullptr) syncEntry(entry);
  }
  pendingSlots_.clear();
}

void PhysicsWorld2D::prepareForQuery() {
  if (engine_.time().frameCount() != syncedFrame_) {
    SyncTransforms();
    return;
  }
  for (const std::size_t slot : pendingSlots_) {
    // A slot freed since it was marked is skipped; one reused since is pending on its own.
    if (Entry& entry = entries_[slot]; entry.collider != nullptr && entry.pending) syncEntry(entry);
  }
  pendingSlots_.clear();
}

void PhysicsWorld2D::syncEntry(Entry& entry) {
  const PlaneMap2D placement = planeMapOf(entry.collider->transform());
  // Most colliders of a map never move: one comparison settles them.
  if (!entry.pending && placement == entry.placement) return;
  entry.pending = false;
  entry.placement = placement;
  WorldOutline2D outline = entry.collider->OutlineIn(placement);
  // A changed setting need not change the outline: setting the same size again ends here and keeps
  // the fixture.
  if (outline == entry.outline) return;
  entry.outline = outline;
  rebuildFixture(entry);
}

void PhysicsWorld2D::rebuildFixture(Entry& entry) {
  if (entry.fixture != nullptr) entry.body->DestroyFixture(entry.fixture);
  entry.fixture = nullptr;
  // Declared outside the switch because fixture.shape points at one of them until CreateFixture
  // clones it.
  b2PolygonShape quad;
  b2CircleShape circle;
  b2FixtureDef fixture;
  switch (entry.outline.kind) {
    case WorldOutline2D::Kind::None:
      return;
    case WorldOutline2D::Kind::Quad:
      quad = quadShape(entry.outline.corners);
      fixture.shape = &quad;
      break;
    case WorldOutline2D::Kind::Circle:
      circle.m_p = toB2(entry.outline.centre);
      circle.m_radius = entry.outline.radius;
      fixture.shape = &circle;
      break;
  }
  fixture.userData.pointer = entry.collider->slot_;
  entry.fixture = entry.body->CreateFixture(&fixture);
  const b2AABB& box = entry.fixture->GetAABB(0);
  // The first box is copied, as combining with the zero-initialised bounds would stretch them to
  // the world origin.
  if (hasBounds_) {
    bounds_.Combine(box);
  } else {
    bounds_ = box;
    hasBounds_ = true;
  }
}

// Reads the layer live, so a layer change needs no sync. Bit n of the mask stands for layer n:
// mask 5 accepts layers 0 and 2. The range check also rules out a shift by a negative count.
bool PhysicsWorld2D::layerAccepts(const Entry& entry, int layerMask) const {
  const int layer = entry.object->layer();
  if (layer < 0 || layer >= engine::LayerMask::kLayerCount) return false;
  return ((static_cast<unsigned>(layerMask) >> layer) & 1u) != 0;
}

bool PhysicsWorld2D::isNearer(const Found& a, const Found& b) const {
  if (a.fraction != b.fraction) return a.fraction < b.fraction;
  return entries_[a.slot].addedOrder < entries_[b.slot].addedOrder;
}

// Measures to the farthest corner of bounds_: bounds from (2, -1) to (4, 3) seen from (0, 0) give
// length 5, and 6 with the margin of 1. Without fixtures it is 0, which turns the cast into an
// overlap test.
float PhysicsWorld2D::reachFrom(glm::vec2 origin, float extent) const {
  if (!hasBounds_) return 0.0f;
  const glm::vec2 lower = fromB2(bounds_.lowerBound) - origin;
  const glm::vec2 upper = fromB2(bounds_.upperBound) - origin;
  const glm::vec2 farthest = glm::max(glm::abs(lower), glm::abs(upper));
  return glm::length(farthest) + extent + 1.0f;
}

std::vector<RaycastHit2D> PhysicsWorld2D::Raycast(const CastRequest& request) {
  prepareForQuery();
  const float castLength = std::min(request.distance, reachFrom(request.origin, 0.0f));
  if (request.direction == glm::vec2(0.0f) || !(castLength > 0.0f)) return overlapsAtOrigin(request, nullptr);
  std::vector<Found> found = RaySearch(*this, request, castLength).Run();
  return finish(found, request, castLength);
}

std::vector<RaycastHit2D> PhysicsWorld2D::BoxCast(const CastRequest& request) {
  prepareForQuery();
  b2PolygonShape box;
  box.SetAsBox(request.boxSize.x * 0.5f, request.boxSize.y * 0.5f, b2Vec2(0.0f, 0.0f), request.boxAngleRadians);
  // The full diagonal exceeds what the box sticks out from its centre, so the cast still clears
  // the last collider.
  const float castLength = std::min(request.distance, reachFrom(request.origin, glm::length(request.boxSize)));
  if (request.direction == glm::vec2(0.0f) || !(castLength > 0.0f)) return overlapsAtOrigin(request, &box);
  const b2Vec2 translation = toB2(request.direction * castLength);
  b2AABB start;
  box.ComputeAABB(&start, b2Transform(toB2(request.origin), b2Rot(0.0f)), 0);
  b2AABB end = start;
  end.lowerBound += translation;
  end.upperBound += translation;
  b2AABB swept;
  // One box around start and end also covers ground beside a diagonal path; ReportFixture does the
  // exact test.
  swept.Combine(start, end);
  std::vector<Found> found = BoxSearch(*this, request, box, translation).Run(swept);
  return finish(found, request, castLength);
}

std::vector<RaycastHit2D> PhysicsWorld2D::overlapsAtOrigin(const CastRequest& request, const b2PolygonShape* box) {
  std::vector<Found> found;
  if (box != nullptr) {
    b2AABB region;
    box->ComputeAABB(&region, b2Transform(toB2(request.origin), b2Rot(0.0f)), 0);
    // A zero translation makes ReportFixture skip the cast and test overlap alone.
    found = BoxSearch(*this, request, *box, b2Vec2(0.0f, 0.0f)).Run(region);
  } else {
    found = pointSearch(request);
  }
  return finish(found, request, 0.0f);
}

std::vector<PhysicsWorld2D::Found> PhysicsWorld2D::pointSearch(const CastRequest& request) const {
  struct PointQuery : b2QueryCallback {
    const PhysicsWorld2D* world;
    const CastRequest* request;
    std::vector<Found> found;
    bool ReportFixture(b2Fixture* fixture) override {
      const std::size_t slot = fixture->GetUserData().pointer;
      const b2Vec2 point = toB2(request->origin);
      if (world->layerAccepts(world->entries_[slot], request->layerMask) && fixture->TestPoint(point)) {
        found.push_back({slot, 0.0f, point, toB2(-request->direction)});
      }
      return true;
    }
  } query;
  query.world = this;
  query.request = &request;
  const b2Vec2 point = toB2(request.origin);
  const b2Vec2 margin(b2_linearSlop, b2_linearSlop);
  world_.QueryAABB(&query, b2AABB{point - margin, point + margin});
  return std::move(query.found);
}

std::vector<RaycastHit2D> PhysicsWorld2D::finish(std::vector<Found>& found, const CastRequest& request,
                                                 float castLength) const {
  std::sort(found.begin(), found.end(), [this](const Found& a, const Found& b) { return isNearer(a, b); });
  if (request.nearestOnly && found.size() > 1) found.resize(1);
  const bool limited = std::isfinite(request.distance) && request.distance > 0.0f;
  std::vector<RaycastHit2D> hits;
  hits.reserve(found.size());
  for (const Found& each : found) {
    // Found fractions are of castLength, reported ones of the requested distance: with distance 10
    // and a cast cut to 6, a fraction of 0.5 becomes distance 3 and fraction 0.3. An unlimited or
    // zero distance reports fraction 0.
    const float distance = each.fraction * castLength;
    hits.push_back({entries_[each.slot].collider, fromB2(each.point), fromB2(each.normal), distance,
                    limited ? distance / request.distance : 0.0f});
  }
  return hits;
}

}  // namespace ashen::physics2d
