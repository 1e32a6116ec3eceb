// Openers of the built-in protobuf modules, for registration with require (package.preload or
// luaL_requiref): "pb" (luaopen_pb) and "pbBuffer" (luaopen_pb_buffer), plus the reader, the
// conversions, binary file access and the raw-pointer entry points under their usual names.
#pragma once

#include <lua.hpp>

extern "C" {
int luaopen_pb(lua_State* L);
int luaopen_pb_buffer(lua_State* L);
int luaopen_pb_slice(lua_State* L);
int luaopen_pb_conv(lua_State* L);
int luaopen_pb_io(lua_State* L);
int luaopen_pb_unsafe(lua_State* L);
}
