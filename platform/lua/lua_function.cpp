// LuaFunction: the type check of a new function reference and the collection of results.
#include "platform/lua/lua_function.h"

namespace ashen::lua {

LuaFunction::LuaFunction(lua_State* state, int index) : LuaRef(state, index) {
  if (lua_type(state, index) != LUA_TFUNCTION) {
    throw LuaException(std::string("function expected, got ") + luaL_typename(state, index));
  }
}

std::vector<LuaRef> LuaFunction::CollectResults(lua_State* state, int first) {
  std::vector<LuaRef> results;
  for (int index = first; index <= lua_gettop(state); ++index) {
    results.emplace_back(state, index);
  }
  return results;
}

}  // namespace ashen::lua
