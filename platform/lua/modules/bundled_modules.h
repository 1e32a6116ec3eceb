// The Lua C modules that come as Debian's static libraries: lua-cjson as "CJson" and LPeg as
// "lpeg". Debian builds them against the C++ Lua (so their errors unwind like ours) but exports
// their openers with C names, as nm shows: hence the extern "C" declarations. Debian's own
// headers for them declare the openers without extern "C" and cannot be used from C++.
#pragma once

#include <lua.hpp>

extern "C" int luaopen_cjson(lua_State* state);
extern "C" int luaopen_lpeg(lua_State* state);

namespace ashen::lua {

class LuaEnv;

// Registers "CJson" and "lpeg" as built-in modules of env.
void RegisterBundledModules(LuaEnv& env);

}  // namespace ashen::lua
