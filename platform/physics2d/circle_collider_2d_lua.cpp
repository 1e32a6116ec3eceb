// The Lua surface of circle colliders: their radius in the object's local units.
#include "platform/physics2d/circle_collider_2d.h"

#include "platform/lua/class_binding.h"

namespace ashen::physics2d {

const lua::ClassInfo& LuaClassOf(const CircleCollider2D*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CircleCollider2D::radius, &CircleCollider2D::SetRadius>("radius"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<CircleCollider2D, Collider2D>("CircleCollider2D", kMembers);
  return kClass;
}

}  // namespace ashen::physics2d
