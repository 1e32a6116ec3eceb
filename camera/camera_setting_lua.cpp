// The Lua surface of the rig's tuning record: every field, read and written one by one. The two
// drag-speed 4-vectors cross as {x, y, z, w} (a plain 4-vector crosses as a colour).
#include "camera/camera_setting.h"

#include <array>

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {

// A type of its own around the vector, so that it can have a Lua form different from the one
// glm::vec4 already has.
struct Vector4 {
  glm::vec4 value;
};

}  // namespace ashen

namespace ashen::lua {

// Split and Join must keep the order of kNames, since name and number are paired by index: (1, 2,
// 3, 4) becomes x = 1, y = 2, z = 3, w = 4, and Join puts them back in the same places.
template <>
struct NamedNumbers<Vector4> {
  static constexpr std::array<const char*, 4> kNames{"x", "y", "z", "w"};
  static constexpr const char* kTypeName = "vector {x, y, z, w}";
  static std::array<float, 4> Split(const Vector4& v) { return {v.value.x, v.value.y, v.value.z, v.value.w}; }
  static Vector4 Join(const std::array<float, 4>& n) { return {{n[0], n[1], n[2], n[3]}}; }
};
// Has to be declared before the properties below first use Stack<Vector4>; a specialization that
// came after that use would be ill-formed.
template <>
struct Stack<Vector4> : NamedNumbersStack<Vector4> {};

}  // namespace ashen::lua

namespace ashen {
namespace {

// The field is a template argument, so each one gets a plain function whose address can itself be
// a template argument of lua::Property. The result is a copy: changing a component of what was
// read leaves the record alone until the whole vector is assigned back.
template <glm::vec4 CameraSetting::*Field>
Vector4 GetVector4(const CameraSetting& setting) {
  return {setting.*Field};
}

template <glm::vec4 CameraSetting::*Field>
void SetVector4(CameraSetting& setting, Vector4 value) {
  setting.*Field = value.value;
}

// Stays constexpr because its result goes into the constexpr member table below.
template <glm::vec4 CameraSetting::*Field>
constexpr lua::Member Vector4Property(const char* name) {
  return lua::Property<&GetVector4<Field>, &SetVector4<Field>>(name);
}

}  // namespace

// The pointer only selects this overload by its type and is never read, so a null will do.
const lua::ClassInfo& LuaClassOf(const CameraSetting*) {
  // A field added to the record needs a line here for Lua and another in VisitFields for the JSON
  // document; neither list follows from the other.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CameraSetting::dragDeltaLimit>("dragDeltaLimit"),
      lua::Property<&CameraSetting::xDirection>("xDirection"),
      lua::Property<&CameraSetting::yDirection>("yDirection"),
      lua::Property<&CameraSetting::boxRange>("boxRange"),
      lua::Property<&CameraSetting::InnerZoomSpeed>("InnerZoomSpeed"),
      lua::Property<&CameraSetting::farClicp>("farClicp"),
      Vector4Property<&CameraSetting::InnerDragSpeed>("InnerDragSpeed"),
      Vector4Property<&CameraSetting::outerDragSpeed>("outerDragSpeed"),
      lua::Property<&CameraSetting::innerZoomRangeValue>("innerZoomRangeValue"),
      lua::Property<&CameraSetting::outerZoomRangeValue>("outerZoomRangeValue"),
      lua::Property<&CameraSetting::CameraCastGround>("CameraCastGround"),
      lua::Property<&CameraSetting::CameraFOV>("CameraFOV"),
      lua::Property<&CameraSetting::InnerRect>("InnerRect"),
      lua::Property<&CameraSetting::InnerBoxOrigin>("InnerBoxOrigin"),
      lua::Property<&CameraSetting::MoveToFocus>("MoveToFocus"),
      lua::Property<&CameraSetting::outerMoveDelayDuration>("outerMoveDelayDuration"),
      lua::Property<&CameraSetting::outerMoveDuration>("outerMoveDuration"),
      lua::Property<&CameraSetting::outerMoveDistance>("outerMoveDistance"),
      lua::Property<&CameraSetting::outerMoveDoudleDis>("outerMoveDoudleDis"),
      lua::Property<&CameraSetting::outInnexBoxTweenTime>("outInnexBoxTweenTime"),
      lua::Property<&CameraSetting::autoScrollVelocityMax>("autoScrollVelocityMax"),
      lua::Property<&CameraSetting::autoVelocityLimit>("autoVelocityLimit"),
      lua::Property<&CameraSetting::autoScrollDamp>("autoScrollDamp"),
      lua::Property<&CameraSetting::autoScrollDampCurve>("autoScrollDampCurve"),
      lua::Property<&CameraSetting::vbl>("vbl"),
      lua::Property<&CameraSetting::vtl>("vtl"),
      lua::Property<&CameraSetting::vbr>("vbr"),
      lua::Property<&CameraSetting::vtr>("vtr"),
      lua::Property<&CameraSetting::vmd>("vmd"),
      lua::Property<&CameraSetting::ydelta>("ydelta"),
      lua::Property<&CameraSetting::xdelta>("xdelta"),
  };
  static constexpr lua::ClassInfo kClass{"CameraSetting", kMembers};
  return kClass;
}

}  // namespace ashen
