// The one door between C++ exceptions and Lua errors.
//
// Lua here is built as C++: lua_error, luaL_error and every failing luaL_check* throw a C++
// exception that Lua's protected calls catch. Raising a Lua error from a bound function
// therefore unwinds the C++ frames in between and runs their destructors; nothing is skipped
// as it would be with the C build's longjmp. On top of that one rule holds:
//
//   * Every lua_CFunction that runs framework code goes through RunAtBoundary. It catches
//     std::exception (and only that: Lua's own error exception is not one and passes through
//     untouched), pushes the message, leaves the handler and only then raises the Lua error.
//     So no error is ever raised while a C++ exception object is still being handled.
//   * Every call from C++ into Lua is a lua_pcall with MessageHandler; a failure comes back as
//     LuaException with the Lua message and traceback (EnvState::TakeError).
//
// Framework code must not throw anything that does not derive from std::exception across a
// binding: Lua would swallow it as an anonymous error.
#pragma once

#include <exception>
#include <type_traits>

#include <lua.hpp>

#include "platform/lua/env_state.h"
#include "platform/lua/lua_exception.h"

namespace ashen::lua {

template <typename Body>
int RunAtBoundary(lua_State* state, Body&& body) {
  try {
    return body();
  } catch (const LuaException& failure) {
    // A Lua error that came through C++ goes on as the same error; its traceback is rebuilt
    // where it is finally caught.
    lua_pushlstring(state, failure.Message().data(), failure.Message().size());
  } catch (const std::exception& failure) {
    lua_pushstring(state, failure.what());
  }
  return lua_error(state);
}

namespace detail {

template <typename Body>
int ProtectedTrampoline(lua_State* state) {
  auto& body = *static_cast<Body*>(lua_touserdata(state, lua_upvalueindex(1)));
  return RunAtBoundary(state, [&] { return body(state); });
}

}  // namespace detail

// Runs body(state) inside a protected call, with the nargs values on top of the stack as its
// arguments; body returns how many values it pushed, of which nresults (or all, LUA_MULTRET)
// are left on the stack. Throws LuaException on any error.
template <typename Body>
void CallProtected(lua_State* state, int nargs, int nresults, Body&& body) {
  using BodyType = std::remove_reference_t<Body>;
  const int handler = lua_gettop(state) - nargs;
  lua_pushcfunction(state, MessageHandler);
  lua_insert(state, handler + 1);
  lua_pushlightuserdata(state, const_cast<void*>(static_cast<const void*>(&body)));
  lua_pushcclosure(state, &detail::ProtectedTrampoline<BodyType>, 1);
  lua_insert(state, handler + 2);
  const int status = lua_pcall(state, nargs, nresults, handler + 1);
  lua_remove(state, handler + 1);
  if (status != LUA_OK) {
    throw EnvState::Of(state).TakeError(state);
  }
}

}  // namespace ashen::lua
