// LuaRawPointer: an address of memory that the framework or a Lua C module owns, crossing the
// Lua boundary as a light userdata. Lua can only pass it on (pb.unsafe.decode, SendMessageEx);
// the owner says how long the memory stays valid.
#pragma once

#include <optional>

#include <lua.hpp>

#include "platform/lua/stack.h"

namespace ashen::lua {

struct LuaRawPointer {
  const void* address = nullptr;
};

// A light userdata, NULL included (the address of an empty payload). nil is no address: an
// operation reading from one would read from nowhere.
template <>
struct Stack<LuaRawPointer> {
  static void Push(lua_State* state, LuaRawPointer pointer) {
    lua_pushlightuserdata(state, const_cast<void*>(pointer.address));
  }
  static bool Is(lua_State* state, int index) { return lua_islightuserdata(state, index); }
  static std::optional<LuaRawPointer> Get(lua_State* state, int index) {
    if (!Is(state, index)) return std::nullopt;
    return LuaRawPointer{lua_touserdata(state, index)};
  }
  static const char* Name() { return "light userdata"; }
};

}  // namespace ashen::lua
