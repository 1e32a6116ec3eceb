// A circle collider: `radius` in the object's local units, centred on `offset`. Under an uneven
// scale it stays a circle, sized by the larger of the two axes.
#pragma once

#include "platform/lua/class_info.h"
#include "platform/physics2d/collider_2d.h"

namespace ashen::physics2d {

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  WorldOutline2D OutlineIn(const PlaneMap2D& toWorld) const override;

 private:
  float radius_ = 0.5f;
};

// The Lua surface of CircleCollider2D (circle_collider_2d_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CircleCollider2D*);

}  // namespace ashen::physics2d
