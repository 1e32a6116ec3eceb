// The Lua surface of LuaAnimationEvent: all of it.
#include "lua/lua_animation_event.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const LuaAnimationEvent*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&LuaAnimationEvent::AddEvent>("AddEvent"),
      lua::Function<&LuaAnimationEvent::Clear>("Clear"),
      lua::Method<&LuaAnimationEvent::DoAction>("DoAction"),
  };
  static constexpr lua::ClassInfo kClass{"LuaAnimationEvent", kMembers};
  return kClass;
}

}  // namespace ashen
