// LuaTable: a reference to a Lua table, with reads and writes of its fields that run inside a
// protected call (a field access may run metamethods, which may raise).
#pragma once

#include <string_view>

#include "platform/lua/lua_ref.h"

namespace ashen::lua {

class LuaTable : public LuaRef {
 public:
  LuaTable() noexcept = default;
  // References the table at index; throws LuaException when the value is not a table.
  LuaTable(lua_State* state, int index);

  // The field as T; nil converts only to types that accept nil (std::optional, LuaRef...).
  template <typename T, typename K>
  T Get(const K& key) const;
  template <typename K, typename V>
  void Set(const K& key, const V& value) const;

  // The raw length (#t without __len).
  lua_Integer Length() const;
};

}  // namespace ashen::lua

#include "platform/lua/stack.h"

namespace ashen::lua {

template <>
struct Stack<LuaTable> : TypedRefStack<LuaTable, LUA_TTABLE> {};

template <typename T, typename K>
T LuaTable::Get(const K& key) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  PushOnto(state);
  lua::Push(state, key);
  CallProtected(state, 2, 1, [](lua_State* inner) {
    lua_gettable(inner, 1);
    return 1;
  });
  return Read<T>(state, -1);
}

template <typename K, typename V>
void LuaTable::Set(const K& key, const V& value) const {
  lua_State* state = OpenState();
  StackGuard guard(state);
  TopRestorer restore(state);
  PushOnto(state);
  lua::Push(state, key);
  lua::Push(state, value);
  CallProtected(state, 3, 0, [](lua_State* inner) {
    lua_settable(inner, 1);
    return 0;
  });
}

}  // namespace ashen::lua
