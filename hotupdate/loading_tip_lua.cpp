// The Lua surface of LoadingTip: the loading screen's texts and the language chosen for them.
#include "hotupdate/loading_tip.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const LoadingTip*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&LoadingTip::GetTip>("GetTip"),
      lua::Function<&LoadingTip::GetLan>("GetLan"),
      lua::Function<&LoadingTip::GetSdkLan>("GetSdkLan"),
      lua::Function<&LoadingTip::Reset>("Reset"),
  };
  static constexpr lua::ClassInfo kClass{"LoadingTip", kMembers};
  return kClass;
}

}  // namespace ashen
