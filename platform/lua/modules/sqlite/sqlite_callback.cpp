// Registry-held callbacks and the error text of a failed protected call.
#include "platform/lua/modules/sqlite/sqlite_callback.h"

namespace ashen::lua::sqlite {

lua_State* MainThreadOf(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
  lua_State* mainThread = lua_tothread(L, -1);
  lua_pop(L, 1);
  return mainThread;
}

std::string ErrorText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
  }
  return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
}

void LuaCallback::Set(lua_State* L, int functionIndex, int dataIndex) {
  Clear(L);
  lua_pushvalue(L, functionIndex);
  function_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushvalue(L, dataIndex);
  data_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaCallback::Clear(lua_State* L) {
  luaL_unref(L, LUA_REGISTRYINDEX, function_);
  luaL_unref(L, LUA_REGISTRYINDEX, data_);
  function_ = LUA_NOREF;
  data_ = LUA_NOREF;
}

void LuaCallback::Push(lua_State* L) const {
  lua_rawgeti(L, LUA_REGISTRYINDEX, function_);
  lua_rawgeti(L, LUA_REGISTRYINDEX, data_);
}

}  // namespace ashen::lua::sqlite
