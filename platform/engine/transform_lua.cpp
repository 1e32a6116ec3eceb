// The Lua surface of transforms: where an object sits (positions as {x, y, z} tables, rotations
// as Euler angles in degrees), its object, its parent, its children and its descendants by path.
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/game_object.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::engine {
namespace {

GameObject& ObjectOf(const Transform& transform) { return transform.gameObject(); }

// Scripts turn objects by Euler angles applied z first, then x, then y (about the fixed axes),
// and read them back within 0..360.
float WithinTurn(float degrees) {
  const float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0.0f ? wrapped + 360.0f : wrapped + 0.0f;
}

glm::quat FromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEuler(const glm::quat& rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);  // m[column][row]
  // x from its sine and cosine both, which keeps it exact near +-90 where the sine flattens.
  const float cosX = std::hypot(m[2][0], m[2][2]);
  glm::vec3 r{std::atan2(-m[2][1], cosX), 0.0f, 0.0f};
  if (cosX > 1e-4f) {
    r.y = std::atan2(m[2][0], m[2][2]);
    r.z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: y and z turn about one axis, so z is taken as 0
    r.y = std::atan2(-m[0][2], m[0][0]);
  }
  const glm::vec3 degrees = glm::degrees(r);
  return {WithinTurn(degrees.x), WithinTurn(degrees.y), WithinTurn(degrees.z)};
}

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
