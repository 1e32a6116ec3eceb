// The Lua surface of SdkMgr.
#include "sdk/sdk_mgr.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The pointer only selects the overload. Both tables below are static, so the returned reference
// stays valid after the call.
const lua::ClassInfo& LuaClassOf(const SdkMgr*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&SdkMgr::InitSdk>("InitSdk"),
      lua::Function<&SdkMgr::CallSdk>("CallSdk"),
      lua::Function<&SdkMgr::JavaCallLua>("JavaCallLua"),
  };
  static constexpr lua::ClassInfo kClass{"SdkMgr", kMembers};
  return kClass;
}

}  // namespace ashen
