/*
 * Collects the class-description functions of four classes in a static table, which outlives the
 * call, and hands them out as one list.
 */
#include "lua/lua_host_lua_classes.h"

#include "lua/lua_animation_event.h"
#include "lua/lua_behaviour.h"
#include "lua/x_lua_event.h"
#include "lua/x_lua_mgr.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList LuaHostLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<XLuaMgr>,
      &lua::ClassOf<LuaBehaviour>,
      &lua::ClassOf<XLuaEvent>,
      &lua::ClassOf<LuaAnimationEvent>,
  };
  return kClasses;
}

}  // namespace ashen
