// The 2D collider of a scene object: a static outline in the world's x-y plane that follows the
// object's transform, is found by ray and box casts while its object is active and it is
// enabled, and carries its object's name and layer.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <string>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::physics2d {

class PhysicsWorld2D;

// How an object's local x-y plane lands on the world's x-y plane: world = x * p.x + y * p.y + origin.
struct PlaneMap2D {
  glm::vec2 x{1.0f, 0.0f};
  glm::vec2 y{0.0f, 1.0f};
  glm::vec2 origin{0.0f};

  glm::vec2 operator()(glm::vec2 local) const { return x * local.x + y * local.y + origin; }
  bool operator==(const PlaneMap2D&) const = default;
};

// A collider's outline in world coordinates. A box becomes a parallelogram (its object may be
// rotated, scaled unevenly or sit under a skewing parent); a circle stays a circle.
struct WorldOutline2D {
  enum class Kind { None, Quad, Circle };
  Kind kind = Kind::None;
  std::array<glm::vec2, 4> corners{};  // Quad, counter-clockwise
  glm::vec2 centre{0.0f};              // Circle
  float radius = 0.0f;                 // Circle

  bool operator==(const WorldOutline2D&) const = default;
};

class Collider2D : public engine::Component {
 public:
  // Thinner than this (in world units) a collider has no outline and is never hit: Box2D needs
  // edges it can take a normal of.
  static constexpr float kMinExtent = 1e-4f;

  glm::vec2 offset() const { return offset_; }
  void SetOffset(glm::vec2 offset);

  const std::string& name() const;
  int layer() const;

  // The outline under a given plane map; Kind::None when the collider has no extent there.
  virtual WorldOutline2D OutlineIn(const PlaneMap2D& toWorld) const = 0;

 protected:
  // Called by a subclass whose shape settings changed: the next query sees the new outline.
  void OutlineChanged();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld2D;

  glm::vec2 offset_{0.0f};
  // Set while the collider is in its engine's world, which outlives every scene object.
  PhysicsWorld2D* world_ = nullptr;
  std::size_t slot_ = 0;
};

// The Lua surface of Collider2D (collider_2d_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Collider2D*);

}  // namespace ashen::physics2d
