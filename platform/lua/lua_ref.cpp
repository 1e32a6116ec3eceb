// LuaRef: registry references counted by their environment.
#include "platform/lua/lua_ref.h"

#include <utility>

#include "platform/lua/env_state.h"
#include "platform/lua/stack_guard.h"

namespace ashen::lua {

LuaRef::LuaRef(lua_State* state, int index) : env_(EnvState::Of(state).shared_from_this()) {
  if (lua_isnoneornil(state, index)) {
    return;
  }
  lua_pushvalue(state, index);
  ref_ = env_->Ref(state);
}

LuaRef::LuaRef(LuaRef&& other) noexcept
    : env_(std::move(other.env_)), ref_(std::exchange(other.ref_, LUA_NOREF)) {}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
  if (this != &other) {
    Reset();
    env_ = std::move(other.env_);
    ref_ = std::exchange(other.ref_, LUA_NOREF);
  }
  return *this;
}

void LuaRef::Reset() noexcept {
  if (ref_ != LUA_NOREF) {
    env_->Unref(std::exchange(ref_, LUA_NOREF));
  }
  env_.reset();
}

bool LuaRef::RawEquals(const LuaRef& other) const {
  if (!IsSet() || !other.IsSet()) return IsSet() == other.IsSet();
  if (env_ != other.env_) return false;
  lua_State* state = Push();
  other.PushOnto(state);
  const bool same = lua_rawequal(state, -1, -2) != 0;
  lua_pop(state, 2);
  return same;
}

LuaRef LuaRef::Clone() const {
  if (!env_) {
    return {};
  }
  lua_State* state = Push();
  LuaRef copy(state, -1);
  lua_pop(state, 1);
  return copy;
}

int LuaRef::Type() const {
  if (!env_) {
    return LUA_TNIL;
  }
  lua_State* state = Push();
  const int type = lua_type(state, -1);
  lua_pop(state, 1);
  return type;
}

void LuaRef::ThrowEmpty() { throw LuaException("empty Lua reference"); }

lua_State* LuaRef::Push() const {
  lua_State* state = OpenState();
  PushOnto(state);
  return state;
}

void LuaRef::PushOnto(lua_State* state) const {
  if (ref_ == LUA_NOREF) {
    lua_pushnil(state);
  } else {
    lua_rawgeti(state, LUA_REGISTRYINDEX, ref_);
  }
}

}  // namespace ashen::lua
