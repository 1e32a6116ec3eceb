// Client.InputMgr: the pointer position as {x, y, z} and the multi-touch switch.
#include "camera/input_mgr.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const InputMgr*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&InputMgr::mousePosition>("mousePosition"),
      lua::Function<&InputMgr::EnableMultiTouch>("EnableMultiTouch"),
  };
  static constexpr lua::ClassInfo kClass{"InputMgr", kMembers};
  return kClass;
}

}  // namespace ashen
