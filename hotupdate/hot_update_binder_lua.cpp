// The Lua surface of HotUpdateBinder.
#include "hotupdate/hot_update_binder.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const HotUpdateBinder*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&HotUpdateBinder::BindAll>("BindAll"),
  };
  static constexpr lua::ClassInfo kClass{"HotUpdateBinder", kMembers};
  return kClass;
}

}  // namespace ashen
