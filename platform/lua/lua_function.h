// LuaFunction: a reference to a Lua function, called from C++ in a protected call. A Lua error
// surfaces as LuaException with the Lua message and traceback. While any LuaFunction of an
// environment is alive, the environment refuses to be disposed (LuaEnv::Dispose).
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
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
  // The elements of args as separate arguments (as table.unpack would pass them); every result.
  template <typename T>
  std::vector<LuaRef> CallUnpacked(std::span<const T> args) const;

 private:
  // Calls with the nargs arguments that pushArgs pushes; the results follow handler's slot.
  template <typename PushArgs>
  void PushAndCall(lua_State* state, int handler, int nargs, int nresults, const PushArgs& pushArgs) const;
  static std::vector<LuaRef> CollectResults(lua_State* state, int first);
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

// Pops count values when the scope ends, however it ends.
class PopOnExit {
 public:
  PopOnExit(lua_State* state, int count) noexcept : state_(state), count_(count) {}
  ~PopOnExit() { lua_pop(state_, count_); }
  PopOnExit(const PopOnExit&) = delete;
  PopOnExit& operator=(const PopOnExit&) = delete;

 private:
  lua_State* state_;
  int count_;
};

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

template <typename PushArgs>
void LuaFunction::PushAndCall(lua_State* state, int handler, int nargs, int nresults,
                              const PushArgs& pushArgs) const {
  lua_pushcfunction(state, MessageHandler);
  PushOnto(state);
  pushArgs(state);
  if (lua_pcall(state, nargs, nresults, handler) != LUA_OK) {
    throw EnvState::Of(state).TakeError(state);
  }
}

// The hot path of calls from C++ into Lua: relative indices only, no stack-top queries.
template <typename R, typename... Args>
R LuaFunction::Call(const Args&... args) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  constexpr int kArgs = static_cast<int>(sizeof...(Args));
  constexpr int kResults = detail::Results<R>::kCount;
  lua_pushcfunction(state, MessageHandler);
  PushOnto(state);
  (lua::Push(state, args), ...);
  if (lua_pcall(state, kArgs, kResults, -(kArgs + 2)) != LUA_OK) {
    LuaException error = EnvState::Of(state).TakeError(state);
    lua_pop(state, 1);
    throw error;
  }
  const detail::PopOnExit pop(state, kResults + 1);
  if constexpr (!std::is_void_v<R>) {
    return detail::Results<R>::Read(state, -kResults);
  }
}

template <typename... Args>
std::vector<LuaRef> LuaFunction::CallMulti(const Args&... args) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  const int handler = restore.Top() + 1;
  PushAndCall(state, handler, static_cast<int>(sizeof...(Args)), LUA_MULTRET,
              [&]([[maybe_unused]] lua_State* target) { (lua::Push(target, args), ...); });
  return CollectResults(state, handler + 1);
}

template <typename T>
std::vector<LuaRef> LuaFunction::CallUnpacked(std::span<const T> args) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  if (args.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 2) ||
      lua_checkstack(state, static_cast<int>(args.size()) + 2) == 0) {
    throw LuaException("too many arguments for a Lua call: " + std::to_string(args.size()));
  }
  const int handler = restore.Top() + 1;
  PushAndCall(state, handler, static_cast<int>(args.size()), LUA_MULTRET, [&](lua_State* target) {
    for (const T& arg : args) {
      lua::Push(target, arg);
    }
  });
  return CollectResults(state, handler + 1);
}

}  // namespace ashen::lua
