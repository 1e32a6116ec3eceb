// LuaFunction: the type check of a new function reference.
#include "platform/lua/lua_function.h"

namespace ashen::lua {

LuaFunction::LuaFunction(lua_State* state, int index) : LuaRef(state, index) {
  if (lua_type(state, index) != LUA_TFUNCTION) {
    throw LuaException(std::string("function expected, got ") + luaL_typename(state, index));
  }
}

}  // namespace ashen::lua
