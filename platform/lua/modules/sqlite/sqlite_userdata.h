// The one shape of every metatable of the "sqlite" module: methods and metamethods in one table
// whose __index is itself.
#pragma once

#include <lua.hpp>

namespace ashen::lua::sqlite {

inline void RegisterMethods(lua_State* L, const char* metatableName, const luaL_Reg* methods) {
  luaL_newmetatable(L, metatableName);
  luaL_setfuncs(L, methods, 0);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

// The text of every object's __tostring: "sqlite <kind> (<address>)", or "(closed)" once the
// handle is gone.
inline int PushObjectName(lua_State* L, const char* kind, const void* handle) {
  if (handle == nullptr) {
    lua_pushfstring(L, "sqlite %s (closed)", kind);
  } else {
    lua_pushfstring(L, "sqlite %s (%p)", kind, handle);
  }
  return 1;
}

}  // namespace ashen::lua::sqlite
