// EnvState: registry references with a count of the live ones, and the error hand-over from the
// message handler to the C++ caller.
#include "platform/lua/env_state.h"

#include <algorithm>
#include <utility>

namespace ashen::lua {

EnvState::EnvState(lua_State* state) : state_(state) {
  *static_cast<EnvState**>(lua_getextraspace(state)) = this;
}

void EnvState::Close() noexcept {
  lua_State* state = std::exchange(state_, nullptr);
  lua_close(state);
  liveRefs_.clear();
}

int EnvState::Ref(lua_State* state) {
  const int ref = luaL_ref(state, LUA_REGISTRYINDEX);
  if (ref != LUA_REFNIL && ref != LUA_NOREF) {
    liveRefs_.insert(ref);
  }
  return ref;
}

void EnvState::Unref(int ref) noexcept {
  if (state_ == nullptr || liveRefs_.erase(ref) == 0) {
    return;
  }
  luaL_unref(state_, LUA_REGISTRYINDEX, ref);
}

std::vector<int> EnvState::LiveRefs() const {
  std::vector<int> refs(liveRefs_.begin(), liveRefs_.end());
  std::sort(refs.begin(), refs.end());
  return refs;
}

LuaException EnvState::TakeError(lua_State* state) {
  std::string message;
  if (const char* text = lua_tostring(state, -1)) {
    message = text;
  } else {
    message = std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
  }
  lua_pop(state, 1);
  return LuaException(std::move(message), std::exchange(traceback_, {}));
}

void EnvState::ThrowClosed() { throw LuaException("the Lua environment has been disposed"); }

int MessageHandler(lua_State* state) {
  if (lua_type(state, 1) != LUA_TSTRING && luaL_callmeta(state, 1, "__tostring") &&
      lua_type(state, -1) == LUA_TSTRING) {
    lua_replace(state, 1);
  }
  luaL_traceback(state, state, nullptr, 1);
  EnvState::Of(state).KeepTraceback(lua_tostring(state, -1));
  lua_settop(state, 1);
  return 1;
}

}  // namespace ashen::lua
