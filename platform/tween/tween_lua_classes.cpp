/*
 * Gathers the tween class and the class of tween-making functions into one list for registering
 * with Lua.
 */
#include "platform/tween/tween_lua_classes.h"

#include "platform/lua/stack.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace ashen::tween {

lua::ClassList TweenLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Tween>,
      &lua::ClassOf<TweenFunctions>,
  };
  return kClasses;
}

}  // namespace ashen::tween
