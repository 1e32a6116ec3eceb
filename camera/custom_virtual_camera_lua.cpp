// The Lua surface of the client's virtual camera: its two inheritance flags.
#include "camera/custom_virtual_camera.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const CustomVirtualCamera*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CustomVirtualCamera::custom_M_InheritLens>("custom_M_InheritLens"),
      lua::Property<&CustomVirtualCamera::custom_M_InheritPosition>("custom_M_InheritPosition"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<CustomVirtualCamera, vcam::VirtualCamera>("CustomVirtualCamera", kMembers);
  return kClass;
}

}  // namespace ashen
