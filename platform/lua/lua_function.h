// LuaFunction: a reference to a Lua function, called from C++ in a protected call. A Lua error
// surfaces as LuaException with the Lua message and traceback. While any LuaFunction of an
// environment is alive, the environment refuses to be disposed (LuaEnv::Dispose).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/lua/lua_ref.h"

namespace ashen::lua {

class LuaFunction : public LuaRef {
 public:
  LuaFunction() noexcept = default;
  // References the function at index; throws LuaException when the value is not a function.
  LuaFunction(lua_State* state, int index);

  // R is void, one type, or std::tuple<...> for several results; a missing result reads as nil.
  template <typename R = void, typename... Args>
  R Call(const Args&... args) const;
  // Every result, however many.
  template <typename... Args>
  std::vector<LuaRef> CallMulti(const Args&... args) const;
};

}  // namespace ashen::lua

#include "platform/lua/stack.h"

namespace ashen::lua {

template <>
struct Stack<LuaFunction> : TypedRefStack<LuaFunction, LUA_TFUNCTION> {};

// A Lua function as a C++ callable; it holds a LuaFunction, so it keeps the environment from
// being disposed while it lives.
template <typename R, typename... Args>
struct Stack<std::function<R(Args...)>> {
  static bool Is(lua_State* state, int index) {
    return lua_isnoneornil(state, index) || lua_isfunction(state, index);
  }
  static std::optional<std::function<R(Args...)>> Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) {
      return std::function<R(Args...)>();
    }
    if (!lua_isfunction(state, index)) {
      return std::nullopt;
    }
    auto function = std::make_shared<LuaFunction>(state, index);
    return std::function<R(Args...)>(
        [function](Args... args) -> R { return function->template Call<R>(args...); });
  }
  static const char* Name() { return "function"; }
};

namespace detail {

template <typename R>
struct Results {
  static constexpr int kCount = 1;
  static R Read(lua_State* state, int first) { return lua::Read<R>(state, first); }
};

template <>
struct Results<void> {
  static constexpr int kCount = 0;
};

template <typename... T>
struct Results<std::tuple<T...>> {
  static constexpr int kCount = static_cast<int>(sizeof...(T));
  static std::tuple<T...> Read(lua_State* state, int first) {
    return ReadEach(state, first, std::index_sequence_for<T...>());
  }
  template <std::size_t... I>
  static std::tuple<T...> ReadEach(lua_State* state, int first, std::index_sequence<I...>) {
    return std::tuple<T...>(lua::Read<T>(state, first + static_cast<int>(I))...);
  }
};

}  // namespace detail

template <typename R, typename... Args>
R LuaFunction::Call(const Args&... args) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  const int handler = restore.Top() + 1;
  lua_pushcfunction(state, MessageHandler);
  PushOnto(state);
  (lua::Push(state, args), ...);
  constexpr int kResults = detail::Results<R>::kCount;
  if (lua_pcall(state, static_cast<int>(sizeof...(Args)), kResults, handler) != LUA_OK) {
    throw EnvState::Of(state).TakeError(state);
  }
  if constexpr (!std::is_void_v<R>) {
    return detail::Results<R>::Read(state, handler + 1);
  }
}

template <typename... Args>
std::vector<LuaRef> LuaFunction::CallMulti(const Args&... args) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  const int handler = restore.Top() + 1;
  lua_pushcfunction(state, MessageHandler);
  PushOnto(state);
  (lua::Push(state, args), ...);
  if (lua_pcall(state, static_cast<int>(sizeof...(Args)), LUA_MULTRET, handler) != LUA_OK) {
    throw EnvState::Of(state).TakeError(state);
  }
  std::vector<LuaRef> results;
  for (int index = handler + 1; index <= lua_gettop(state); ++index) {
    results.emplace_back(state, index);
  }
  return results;
}

}  // namespace ashen::lua
