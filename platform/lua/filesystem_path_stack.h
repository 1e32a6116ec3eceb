// File-system paths cross into Lua as strings, so that the framework's file operations can be
// bound as they are declared.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/lua/stack.h"

namespace ashen::lua {

template <>
struct Stack<std::filesystem::path> {
  static void Push(lua_State* state, const std::filesystem::path& path) {
    const std::string text = path.string();
    lua_pushlstring(state, text.data(), text.size());
  }
  static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
  static std::optional<std::filesystem::path> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return std::filesystem::path(std::string(text, length));
  }
  static const char* Name() { return "string"; }
};

}  // namespace ashen::lua
