// The Lua surface of 2D colliders: the offset of their outline, shared by every shape.
#include "platform/physics2d/collider_2d.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::physics2d {

const lua::ClassInfo& LuaClassOf(const Collider2D*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Collider2D::offset, &Collider2D::SetOffset>("offset"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Collider2D, engine::Component>("Collider2D", kMembers);
  return kClass;
}

}  // namespace ashen::physics2d
