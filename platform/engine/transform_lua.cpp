// The Lua surface of transforms: where an object sits (positions as {x, y, z} tables, rotations
// as Euler angles in degrees), its object, its parent, its children and its descendants by path.
#include <optional>

#include "platform/engine/euler_angles.h"
#include "platform/engine/game_object.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::engine {
namespace {

GameObject& ObjectOf(const Transform& transform) { return transform.gameObject(); }

glm::vec3 EulerAngles(const Transform& transform) { return ToEuler(transform.rotation()); }
void SetEulerAngles(Transform& transform, const glm::vec3& degrees) { transform.SetRotation(FromEuler(degrees)); }
glm::vec3 LocalEulerAngles(const Transform& transform) { return ToEuler(transform.localRotation); }
void SetLocalEulerAngles(Transform& transform, const glm::vec3& degrees) {
  transform.localRotation = FromEuler(degrees);
}

void SetParent(Transform& transform, Transform* parent, std::optional<bool> worldPositionStays) {
  transform.SetParent(parent, worldPositionStays.value_or(true));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Transform*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&ObjectOf>("gameObject"),
      lua::Property<&Transform::parent>("parent"),
      lua::Property<&Transform::position, &Transform::SetPosition>("position"),
      lua::Property<&Transform::localPosition>("localPosition"),
      lua::Property<&EulerAngles, &SetEulerAngles>("eulerAngles"),
      lua::Property<&LocalEulerAngles, &SetLocalEulerAngles>("localEulerAngles"),
      lua::Property<&Transform::localScale>("localScale"),
      lua::Property<&Transform::lossyScale>("lossyScale"),
      lua::Property<&Transform::childCount>("childCount"),
      lua::Method<&Transform::GetChild>("GetChild"),
      lua::Method<&SetParent>("SetParent"),
      lua::Method<&Transform::Find>("Find"),
  };
  static constexpr lua::ClassInfo kClass{"Transform", kMembers};
  return kClass;
}

}  // namespace ashen::engine
