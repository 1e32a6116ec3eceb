/*
 * Lists the classes this package offers to Lua, backed by a static table that outlives the call.
 */
#include "platform/gesture/gesture_lua_classes.h"

#include "platform/gesture/gesture_input.h"
#include "platform/lua/stack.h"

namespace ashen::gesture {

lua::ClassList GestureLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<GestureInput>,
  };
  return kClasses;
}

}  // namespace ashen::gesture
