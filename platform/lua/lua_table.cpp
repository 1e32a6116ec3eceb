// LuaTable: the type check of a new table reference and the raw length.
#include "platform/lua/lua_table.h"

namespace ashen::lua {

LuaTable::LuaTable(lua_State* state, int index) : LuaRef(state, index) {
  if (lua_type(state, index) != LUA_TTABLE) {
    throw LuaException(std::string("table expected, got ") + luaL_typename(state, index));
  }
}

lua_Integer LuaTable::Length() const {
  lua_State* state = Push();
  const auto length = static_cast<lua_Integer>(lua_rawlen(state, -1));
  lua_pop(state, 1);
  return length;
}

}  // namespace ashen::lua
