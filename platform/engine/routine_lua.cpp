// The Lua surface of frame routines. A bound function that makes a routine gives Lua the
// routine not yet started, as C++ has it; Lua starts it on a component (component_lua.cpp) and
// keeps the handle it gets back to see when the routine has ended.
#include "platform/engine/routine.h"

#include "platform/lua/class_binding.h"

namespace ashen::engine {

// Lua only passes a routine on to a component: it has nothing of its own to offer.
const lua::ClassInfo& LuaClassOf(const Routine*) {
  static constexpr lua::ClassInfo kClass{"Routine", {}};
  return kClass;
}

const lua::ClassInfo& LuaClassOf(const RoutineHandle*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&RoutineHandle::isDone>("isDone"),
  };
  static constexpr lua::ClassInfo kClass{"RoutineHandle", kMembers};
  return kClass;
}

}  // namespace ashen::engine
