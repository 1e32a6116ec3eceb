// The Lua surface of virtual cameras: priority, the lens numbers one by one (a lens crossing as a
// copy could not be written through), the follow target and component.
#include "platform/vcam/virtual_camera.h"

#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"

namespace ashen::vcam {
namespace {

template <auto Field>
auto LensGet(const VirtualCamera& camera) {
  return camera.lens.*Field;
}

template <auto Field, typename Value>
void LensSet(VirtualCamera& camera, Value value) {
  camera.lens.*Field = value;
}

template <auto Field, typename Value>
constexpr lua::Member LensProperty(const char* name) {
  return lua::Property<&LensGet<Field>, &LensSet<Field, Value>>(name);
}

Transposer* AddTransposer(VirtualCamera& camera) { return &camera.AddTransposer(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const VirtualCamera*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&VirtualCamera::priority>("Priority"),
      lua::Property<&VirtualCamera::inheritPosition>("inheritPosition"),
      LensProperty<&LensSettings::orthographicSize, float>("OrthographicSize"),
      LensProperty<&LensSettings::fieldOfView, float>("FieldOfView"),
      LensProperty<&LensSettings::nearClipPlane, float>("NearClipPlane"),
      LensProperty<&LensSettings::farClipPlane, float>("FarClipPlane"),
      LensProperty<&LensSettings::modeOverride, LensOverride>("ModeOverride"),
      lua::Property<&VirtualCamera::Follow, &VirtualCamera::SetFollow>("Follow"),
      lua::Method<&VirtualCamera::GetTransposer>("GetTransposer"),
      lua::Method<&AddTransposer>("AddTransposer"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<VirtualCamera, engine::Component>("VirtualCamera", kMembers);
  return kClass;
}

}  // namespace ashen::vcam
