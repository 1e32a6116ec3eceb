// The Lua surface of XLuaEvent: all of it.
#include "lua/x_lua_event.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const XLuaEvent*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&XLuaEvent::AddEvent>("AddEvent"),
      lua::Function<&XLuaEvent::AddNotOnceEvent>("AddNotOnceEvent"),
      lua::Function<&XLuaEvent::RemoveEvent>("RemoveEvent"),
      lua::Function<&XLuaEvent::Clear>("Clear"),
      lua::Function<&XLuaEvent::CallEvent>("CallEvent"),
      lua::Function<&XLuaEvent::Update>("Update"),
  };
  static constexpr lua::ClassInfo kClass{"XLuaEvent", kMembers};
  return kClass;
}

}  // namespace ashen
