// The Lua surface of transforms: where an object sits (positions as {x, y, z} tables), its
// object, its parent and its descendants by path.
#include "platform/engine/game_object.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::engine {
namespace {

GameObject& ObjectOf(const Transform& transform) { return transform.gameObject(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const Transform*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&ObjectOf>("gameObject"),
      lua::Property<&Transform::parent>("parent"),
      lua::Property<&Transform::position, &Transform::SetPosition>("position"),
      lua::Property<&Transform::localPosition>("localPosition"),
      lua::Property<&Transform::localScale>("localScale"),
      lua::Method<&Transform::Find>("Find"),
  };
  static constexpr lua::ClassInfo kClass{"Transform", kMembers};
  return kClass;
}

}  // namespace ashen::engine
