// The Lua surface of LuaAnimationEvent: all of it.
#include "lua/lua_animation_event.h"

#include <utility>

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// The method form registers in the same table as the static one: every component shares it.
void addEventOn(LuaAnimationEvent& /*component*/, const std::string& name, LuaAnimationEvent::LuaCallback callback) {
  LuaAnimationEvent::AddEvent(name, std::move(callback));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const LuaAnimationEvent*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&LuaAnimationEvent::AddEvent>("AddEvent"),
      lua::Function<&LuaAnimationEvent::Clear>("Clear"),
      lua::Method<&LuaAnimationEvent::DoAction>("DoAction"),
      lua::Method<&addEventOn>("AddEvent"),
  };
  static constexpr lua::ClassInfo kClass{"LuaAnimationEvent", kMembers};
  return kClass;
}

}  // namespace ashen
