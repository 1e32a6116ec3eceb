// Calling Lua from inside SQLite: every callback runs under lua_pcall so that no Lua error (a C++
// exception in this build) unwinds through SQLite's C frames, and Lua functions that SQLite keeps
// for later live in the registry.
#pragma once

#include <lua.hpp>

#include <string>
#include <type_traits>

namespace ashen::lua::sqlite {

// Runs body(L) in protected mode. The top `nargs` values of L's stack are handed to body as its
// stack slots 1..nargs and are popped in every case. On failure the error message is stored in
// *error (when given) and false is returned; L's stack is left as it was below the arguments.
template <typename Body>
bool ProtectedCall(lua_State* L, int nargs, Body&& body, std::string* error = nullptr);

// The state's main thread: callbacks run there because it lives as long as the state, unlike
// the coroutine that may have registered them.
lua_State* MainThreadOf(lua_State* L);

// Copies the error object on top of L into a string without calling metamethods, so that
// reading it cannot raise again.
std::string ErrorText(lua_State* L, int index);

// A Lua function and the value passed back to it as its first argument, held in the registry
// while SQLite may call it.
class LuaCallback {
 public:
  bool IsSet() const { return function_ != LUA_NOREF; }
  // Takes the function at functionIndex and the value at dataIndex (none reads as nil).
  void Set(lua_State* L, int functionIndex, int dataIndex);
  void Clear(lua_State* L);
  // Pushes the function and its value.
  void Push(lua_State* L) const;

 private:
  int function_ = LUA_NOREF;
  int data_ = LUA_NOREF;
};

template <typename Body>
bool ProtectedCall(lua_State* L, int nargs, Body&& body, std::string* error) {
  using BodyType = std::remove_reference_t<Body>;
  if (!lua_checkstack(L, 2)) {
    lua_pop(L, nargs);
    if (error != nullptr) *error = "not enough Lua stack space for a callback";
    return false;
  }
  lua_pushcfunction(L, [](lua_State* state) -> int {
    auto* callee = static_cast<BodyType*>(lua_touserdata(state, lua_gettop(state)));
    lua_pop(state, 1);
    (*callee)(state);
    return 0;
  });
  lua_insert(L, -(nargs + 1));
  lua_pushlightuserdata(L, &body);
  const int status = lua_pcall(L, nargs + 1, 0, 0);
  if (status == LUA_OK) return true;
  if (error != nullptr) *error = ErrorText(L, -1);
  lua_pop(L, 1);
  return false;
}

}  // namespace ashen::lua::sqlite
