// The Lua surface of brains: the camera in charge, whether a blend runs, and the default blend
// (a number of BlendStyle and seconds).
#include "platform/vcam/virtual_camera_brain.h"

#include "platform/lua/class_binding.h"
#include "platform/vcam/virtual_camera.h"

namespace ashen::vcam {
namespace {

BlendStyle DefaultStyle(const VirtualCameraBrain& brain) { return brain.defaultBlend.style; }
void SetDefaultStyle(VirtualCameraBrain& brain, BlendStyle style) { brain.defaultBlend.style = style; }
float DefaultTime(const VirtualCameraBrain& brain) { return brain.defaultBlend.time; }
void SetDefaultTime(VirtualCameraBrain& brain, float seconds) { brain.defaultBlend.time = seconds; }
float CurrentOrthographicSize(const VirtualCameraBrain& brain) {
  return brain.CurrentState().lens.orthographicSize;
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const VirtualCameraBrain*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&VirtualCameraBrain::ActiveCamera>("ActiveCamera"),
      lua::Property<&VirtualCameraBrain::IsBlending>("IsBlending"),
      lua::Property<&DefaultStyle, &SetDefaultStyle>("DefaultBlendStyle"),
      lua::Property<&DefaultTime, &SetDefaultTime>("DefaultBlendTime"),
      lua::Property<&CurrentOrthographicSize>("CurrentOrthographicSize"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<VirtualCameraBrain, engine::Component>("VirtualCameraBrain", kMembers);
  return kClass;
}

}  // namespace ashen::vcam
