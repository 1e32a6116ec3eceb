// LuaRef: a Lua value held from C++ (a registry reference). Released when the LuaRef is
// destroyed or reset; movable, not copyable, so that each reference has one owner. A reference
// that outlives its environment is inert: using it throws LuaException, dropping it is free.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <lua.hpp>

#include "platform/lua/env_state.h"

namespace ashen::lua {

class LuaRef {
 public:
  LuaRef() noexcept = default;
  // References the value at index of state's stack (the stack is left as it is).
  LuaRef(lua_State* state, int index);
  ~LuaRef() { Reset(); }
  LuaRef(LuaRef&& other) noexcept;
  LuaRef& operator=(LuaRef&& other) noexcept;
  LuaRef(const LuaRef&) = delete;
  LuaRef& operator=(const LuaRef&) = delete;

  void Reset() noexcept;
  // A second, independent reference to the same value.
  LuaRef Clone() const;
  // True when both hold the same value by raw equality (no metamethods), or both are empty.
  bool RawEquals(const LuaRef& other) const;

  // False for an empty reference (also after a move or Reset); a nil value is held as empty.
  bool IsSet() const noexcept { return ref_ != LUA_NOREF; }
  explicit operator bool() const noexcept { return IsSet(); }
  // LUA_TNIL for an empty reference; throws LuaException when the environment is gone.
  int Type() const;

  // Pushes the value onto the environment's main stack (nil when empty) and returns that stack.
  lua_State* Push() const;
  // Pushes the value onto state, which must belong to the same environment.
  void PushOnto(lua_State* state) const;

  // The value as T (see stack.h); throws LuaException when it does not convert.
  template <typename T>
  T As() const;

 protected:
  // The environment's main stack; throws when the reference is empty or the environment gone.
  lua_State* OpenState() const {
    if (!env_) {
      ThrowEmpty();
    }
    return env_->Open();
  }

 private:
  [[noreturn]] static void ThrowEmpty();

  std::shared_ptr<EnvState> env_;
  int ref_ = LUA_NOREF;
};

}  // namespace ashen::lua

#include "platform/lua/stack.h"

namespace ashen::lua {

template <>
struct Stack<LuaRef> {
  static void Push(lua_State* state, const LuaRef& value) { value.PushOnto(state); }
  static bool Is(lua_State*, int) { return true; }
  static std::optional<LuaRef> Get(lua_State* state, int index) { return LuaRef(state, index); }
  static const char* Name() { return "value"; }
};

// The typed references: a table, a function.
template <typename R, int Type>
  requires(Type == LUA_TTABLE || Type == LUA_TFUNCTION)
struct TypedRefStack {
  static void Push(lua_State* state, const R& value) { value.PushOnto(state); }
  static bool Is(lua_State* state, int index) { return lua_type(state, index) == Type; }
  static std::optional<R> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    return R(state, index);
  }
  static const char* Name() { return Type == LUA_TTABLE ? "table" : "function"; }
};

template <typename T>
T LuaRef::As() const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  PushOnto(state);
  return Read<T>(state, -1);
}

}  // namespace ashen::lua
