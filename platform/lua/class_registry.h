// ClassRegistry: builds the Lua side of framework classes in an environment, in the manner of
// Lua's own libraries: per class a table of static functions under the global Client (also
// require "Client"), and a metatable for its objects with methods, property accessors and
// the handle metamethods (__gc, __eq, __tostring).
//
// Objects and nil: Lua cannot make `obj == nil` true for a userdata, so a destroyed object is
// told apart with Client.IsNull(obj), true for nil and for a destroyed object. Two handles
// compare equal (__eq) when they denote the same live object, or when both are destroyed.
// Any other use of a destroyed object is a Lua error "attempt to use a destroyed <Class>".
#pragma once

#include <lua.hpp>

#include "platform/lua/class_info.h"

namespace ashen::lua {

class ClassRegistry {
 public:
  // Creates the global Client table with Client.IsNull, and package.loaded.Client.
  static void OpenClient(lua_State* state);
  // Builds the class's metatable and Client.<name>; a class already built is left as it is.
  static void Register(lua_State* state, const ClassInfo& type);
};

}  // namespace ashen::lua
