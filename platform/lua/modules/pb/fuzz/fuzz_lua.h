// The Lua state the pb fuzz targets share: every pb module registered, the test schema's
// descriptor set in the global DESCRIPTOR and a chunk compiled once as the global RUN.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/lua/modules/pb/pb_module.h"

namespace ashen::pb::fuzz {

inline lua_State* NewFuzzState(const char* runChunk) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_requiref(L, "pb", luaopen_pb, 0);
  luaL_requiref(L, "pb.unsafe", luaopen_pb_unsafe, 0);
  luaL_requiref(L, "pbBuffer", luaopen_pb_buffer, 0);
  lua_settop(L, 0);
  std::ifstream in(PB_FUZZ_DESCRIPTOR, std::ios::binary);
  const std::string descriptor((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lua_pushlstring(L, descriptor.data(), descriptor.size());
  lua_setglobal(L, "DESCRIPTOR");
  if (luaL_dostring(L, runChunk) != LUA_OK) std::abort();
  return L;
}

// Calls RUN(data, pointer, length) under pcall; Lua errors are expected outcomes, not faults.
inline void RunInput(lua_State* L, const std::uint8_t* data, std::size_t size) {
  lua_getglobal(L, "RUN");
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  lua_pushlightuserdata(L, const_cast<std::uint8_t*>(data));
  lua_pushinteger(L, static_cast<lua_Integer>(size));
  if (lua_pcall(L, 3, 0, 0) != LUA_OK) lua_pop(L, 1);
  lua_settop(L, 0);
}

}  // namespace ashen::pb::fuzz
