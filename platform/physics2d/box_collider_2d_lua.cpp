// The Lua surface of box colliders: their size ({x, y}) in the object's local units.
#include "platform/physics2d/box_collider_2d.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::physics2d {

const lua::ClassInfo& LuaClassOf(const BoxCollider2D*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&BoxCollider2D::size, &BoxCollider2D::SetSize>("size"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<BoxCollider2D, Collider2D>("BoxCollider2D", kMembers);
  return kClass;
}

}  // namespace ashen::physics2d
