// A component's delegate slot (a std::function data member) as a Lua property. Lua assigns a
// function or nil, and reads back the function it assigned (nil for an empty slot, true for one
// C++ filled). A Lua error raised by the function reaches the C++ caller as LuaException.
//
//   lua::DelegateSlot<&CameraController::OnDragingEvent>("OnDragingEvent")
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"

namespace ashen::lua {
namespace detail {

// The callable a slot holds when Lua filled it, so that reading the slot finds the function.
template <typename R, typename... Args>
struct LuaDelegate {
  std::shared_ptr<LuaFunction> function;
  R operator()(Args... args) const { return function->template Call<R>(args...); }
};

template <typename F>
struct DelegateOf;
template <typename R, typename... Args>
struct DelegateOf<std::function<R(Args...)>> {
  using Type = LuaDelegate<R, Args...>;
};

template <auto Slot>
int GetDelegate(lua_State* state) {
  using Field = FieldOf<decltype(Slot)>;
  const auto& slot = CheckObject<typename Field::Class>(state, 1).*Slot;
  if (!slot) {
    lua_pushnil(state);
  } else if (const auto* fromLua = slot.template target<typename DelegateOf<typename Field::Type>::Type>()) {
    fromLua->function->PushOnto(state);
  } else {
    lua_pushboolean(state, 1);
  }
  return 1;
}

template <auto Slot>
int SetDelegate(lua_State* state) {
  using Field = FieldOf<decltype(Slot)>;
  auto& object = CheckObject<typename Field::Class>(state, 1);
  if (lua_isnil(state, kSetValue)) {
    object.*Slot = nullptr;
    return 0;
  }
  if (!lua_isfunction(state, kSetValue)) RaiseArgError(state, kSetValue, DescribeTypeMismatch(state, kSetValue, "function"));
  object.*Slot = typename DelegateOf<typename Field::Type>::Type{std::make_shared<LuaFunction>(state, kSetValue)};
  return 0;
}

}  // namespace detail

template <auto Slot>
constexpr Member DelegateSlot(const char* name) {
  return {name, MemberKind::Property, &detail::Guarded<&detail::GetDelegate<Slot>>,
          &detail::Guarded<&detail::SetDelegate<Slot>>};
}

}  // namespace ashen::lua
