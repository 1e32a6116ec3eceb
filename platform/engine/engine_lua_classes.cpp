/*
 * Gathers the Lua class lookups of the scene types into a constant array with static storage, so
 * the array outlives the call that returns it.
 */
#include "platform/engine/engine_lua_classes.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/lua/stack.h"

namespace ashen::engine {

lua::ClassList EngineLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<GameObject>,
      &lua::ClassOf<Transform>,
      &lua::ClassOf<Component>,
      &lua::ClassOf<Routine>,
      &lua::ClassOf<RoutineHandle>,
  };
  return kClasses;
}

}  // namespace ashen::engine
