// A rectangle collider: `size` in the object's local units, centred on `offset`.
#pragma once

#include "platform/lua/class_info.h"
#include "platform/physics2d/collider_2d.h"

namespace ashen::physics2d {

class BoxCollider2D final : public Collider2D {
 public:
  glm::vec2 size() const { return size_; }
  void SetSize(glm::vec2 size);

  WorldOutline2D OutlineIn(const PlaneMap2D& toWorld) const override;

 private:
  glm::vec2 size_{1.0f, 1.0f};
};

// The Lua surface of BoxCollider2D (box_collider_2d_lua.cpp).
const lua::ClassInfo& LuaClassOf(const BoxCollider2D*);

}  // namespace ashen::physics2d
