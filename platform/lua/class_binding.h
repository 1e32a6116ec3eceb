// The generators of a class's Lua surface. A <name>_lua.cpp lists its members once:
//
//   const lua::ClassInfo& LuaClassOf(const Unit*) {
//     static constexpr lua::Member kMembers[] = {
//         lua::Function<&Unit::Spawn>("Spawn"),            // Client.Unit.Spawn(...)
//         lua::Method<&Unit::MoveTo>("MoveTo"),            // unit:MoveTo(x, y)
//         lua::Property<&Unit::hp>("Hp"),                  // unit.Hp, unit.Hp = 3
//         lua::Property<&Unit::Name, &Unit::SetName>("Name"),
//         lua::StaticProperty<&Unit::Count>("Count"),      // Client.Unit.Count
//         lua::StaticField<&Unit::state, &Unit::State::Wave>("Wave"),  // Client.Unit.Wave
//     };
//     static constexpr lua::ClassInfo kClass{"Unit", kMembers};
//     return kClass;
//   }
//
// and each entry becomes a lua_CFunction generated from the member pointer: arguments are
// converted with Stack<T> (a bad argument is a Lua argument error), the result is pushed (a
// move-only one, such as a routine, is moved into a Lua value that owns it),
// non-const lvalue-reference parameters of value types are out parameters (not read from Lua,
// returned after the result), and a C++ exception becomes a Lua error (call_boundary.h).
// Several pointers under one name are overloads, tried in order by argument count and types;
// lua::Pick<Signature>(&C::F) names one of a set of C++ overloads. A class deriving from a
// bound class uses lua::DerivedClass<Derived, Base>(name, members) for its ClassInfo.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "platform/lua/call_boundary.h"
#include "platform/lua/class_info.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_table.h"
#include "platform/lua/stack.h"

namespace ashen::lua {

template <typename Signature, typename C>
constexpr auto Pick(Signature C::*member) {
  return member;
}
template <typename Signature>
constexpr auto Pick(Signature* function) {
  return function;
}

namespace detail {

// --- signatures: member functions are seen as functions taking the object first -------------

template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Params = std::tuple<A...>;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> {
  using Result = R;
  using Params = std::tuple<C&, A...>;
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> {
  using Result = R;
  using Params = std::tuple<const C&, A...>;
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...) const> {};

// --- parameters: by value, a bound object by reference, or an out parameter ------------------

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename P>
struct Param {
  using Storage = std::remove_cvref_t<P>;
  static constexpr bool kFromLua = true;
  static constexpr bool kOptional = IsOptional<Storage>::value;  // may be left out by the caller
  static bool Is(lua_State* state, int index) { return Stack<Storage>::Is(state, index); }
  static Storage Take(lua_State* state, int index) { return Check<Storage>(state, index); }
  static decltype(auto) Pass(Storage& value) {
    if constexpr (std::is_lvalue_reference_v<P>) {
      return static_cast<Storage&>(value);
    } else {
      return static_cast<Storage&&>(value);
    }
  }
};

template <typename P>
  requires(std::is_lvalue_reference_v<P> && BoundClass<std::remove_cvref_t<P>>)
struct Param<P> {
  using Object = std::remove_cvref_t<P>;
  using Storage = Object*;
  static constexpr bool kFromLua = true;
  static constexpr bool kOptional = false;
  static bool Is(lua_State* state, int index) {
    return !lua_isnoneornil(state, index) && Stack<Object*>::Is(state, index);
  }
  static Storage Take(lua_State* state, int index) { return &CheckObject<Object>(state, index); }
  static Object& Pass(Storage object) { return *object; }
};

template <typename P>
  requires(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
           !BoundClass<std::remove_cvref_t<P>>)
struct Param<P> {
  using Storage = std::remove_cvref_t<P>;
  static constexpr bool kFromLua = false;
  static constexpr bool kOptional = false;
  static bool Is(lua_State*, int) { return true; }
  static Storage Take(lua_State*, int) { return Storage(); }
  static Storage& Pass(Storage& value) { return value; }
};

// Where each parameter comes from on the Lua stack (0 for out parameters).
template <typename Params>
struct Layout;
template <typename... P>
struct Layout<std::tuple<P...>> {
  static constexpr std::array<int, sizeof...(P)> kIndex = [] {
    std::array<int, sizeof...(P)> index{};
    [[maybe_unused]] int next = 1;
    [[maybe_unused]] std::size_t position = 0;
    ((index[position++] = Param<P>::kFromLua ? next++ : 0), ...);
    return index;
  }();
  static constexpr int kLuaArgs = (0 + ... + (Param<P>::kFromLua ? 1 : 0));
  static constexpr int kRequired = (0 + ... + (Param<P>::kFromLua && !Param<P>::kOptional ? 1 : 0));
};

template <typename R>
void PushResult(lua_State* state, R&& result) {
  using Value = std::remove_cvref_t<R>;
  if constexpr (std::is_lvalue_reference_v<R> && BoundClass<Value>) {
    Stack<Value*>::Push(state, const_cast<Value*>(&result));
  } else {
    Stack<Value>::Push(state, std::forward<R>(result));
  }
}

// Out parameters are returned after the result, in parameter order.
template <typename P, typename Storage>
int PushIfOut(lua_State* state, const Storage& value) {
  if constexpr (Param<P>::kFromLua) {
    return 0;
  } else {
    Push(state, value);
    return 1;
  }
}

template <auto F, typename Params, std::size_t... I>
int InvokeEach(lua_State* state, std::index_sequence<I...>) {
  using L [[maybe_unused]] = Layout<Params>;
  using R = typename Signature<decltype(F)>::Result;
  std::tuple<typename Param<std::tuple_element_t<I, Params>>::Storage...> values{
      Param<std::tuple_element_t<I, Params>>::Take(state, L::kIndex[I])...};
  int pushed = 0;
  if constexpr (std::is_void_v<R>) {
    std::invoke(F, Param<std::tuple_element_t<I, Params>>::Pass(std::get<I>(values))...);
  } else {
    PushResult<R>(state, std::invoke(F, Param<std::tuple_element_t<I, Params>>::Pass(std::get<I>(values))...));
    pushed = 1;
  }
  ((pushed += PushIfOut<std::tuple_element_t<I, Params>>(state, std::get<I>(values))), ...);
  return pushed;
}

template <auto F>
int Invoke(lua_State* state) {
  using Params = typename Signature<decltype(F)>::Params;
  return InvokeEach<F, Params>(state, std::make_index_sequence<std::tuple_size_v<Params>>());
}

template <auto F, typename Params, std::size_t... I>
bool MatchesEach([[maybe_unused]] lua_State* state, int given, std::index_sequence<I...>) {
  using L = Layout<Params>;
  if (given < L::kRequired || given > L::kLuaArgs) {
    return false;
  }
  return (... && (!Param<std::tuple_element_t<I, Params>>::kFromLua ||
                  Param<std::tuple_element_t<I, Params>>::Is(state, L::kIndex[I])));
}

template <auto F>
bool Matches(lua_State* state, int given) {
  using Params = typename Signature<decltype(F)>::Params;
  return MatchesEach<F, Params>(state, given, std::make_index_sequence<std::tuple_size_v<Params>>());
}

[[noreturn]] void RaiseNoOverload(lua_State* state);

template <auto... F>
int Dispatch(lua_State* state) {
  if constexpr (sizeof...(F) == 1) {
    return (Invoke<F>(state), ...);
  } else {
    const int given = lua_gettop(state);
    int pushed = -1;
    static_cast<void>(((Matches<F>(state, given) ? (pushed = Invoke<F>(state), true) : false) || ...));
    if (pushed < 0) {
      RaiseNoOverload(state);
    }
    return pushed;
  }
}

template <lua_CFunction Body>
int Guarded(lua_State* state) {
  return RunAtBoundary(state, [state] { return Body(state); });
}

// --- properties: getters see (self-or-class, key), setters (self-or-class, key, value) -------

constexpr int kSetValue = 3;

template <typename M>
struct FieldOf;
template <typename T, typename C>
struct FieldOf<T C::*> {
  using Type = T;
  using Class = C;
};

template <auto M>
int GetField(lua_State* state) {
  using Field = FieldOf<decltype(M)>;
  Push(state, CheckObject<typename Field::Class>(state, 1).*M);
  return 1;
}

template <auto M>
int SetField(lua_State* state) {
  using Field = FieldOf<decltype(M)>;
  auto& object = CheckObject<typename Field::Class>(state, 1);
  object.*M = Check<std::remove_cv_t<typename Field::Type>>(state, kSetValue);
  return 0;
}

template <auto P>
int GetStatic(lua_State* state) {
  Push(state, *P);
  return 1;
}

template <auto P>
int SetStatic(lua_State* state) {
  *P = Check<std::remove_cv_t<std::remove_pointer_t<decltype(P)>>>(state, kSetValue);
  return 0;
}

// A data member of the object that `Of()` returns, reached anew on every access.
template <auto Of, auto M>
int GetStaticField(lua_State* state) {
  Push(state, Of().*M);
  return 1;
}

template <auto Of, auto M>
int SetStaticField(lua_State* state) {
  Of().*M = Check<std::remove_cv_t<typename FieldOf<decltype(M)>::Type>>(state, kSetValue);
  return 0;
}

// A setter function: a member taking the value, or a static function taking it.
template <auto F>
int CallSetter(lua_State* state) {
  using Params = typename Signature<decltype(F)>::Params;
  using Value = std::remove_cvref_t<std::tuple_element_t<std::tuple_size_v<Params> - 1, Params>>;
  if constexpr (std::tuple_size_v<Params> == 2) {
    using Object = std::remove_cvref_t<std::tuple_element_t<0, Params>>;
    auto& object = CheckObject<Object>(state, 1);
    std::invoke(F, object, Check<Value>(state, kSetValue));
  } else {
    std::invoke(F, Check<Value>(state, kSetValue));
  }
  return 0;
}

template <typename Derived, typename Base>
void* Upcast(void* object) {
  return static_cast<Base*>(static_cast<Derived*>(object));
}

// Metamethods the binding itself needs on every object.
constexpr bool IsReservedMetamethod(std::string_view name) {
  return name == "__index" || name == "__newindex" || name == "__gc" || name == "__name" ||
         name == "__metatable" || name == "__mode";
}

}  // namespace detail

// The ClassInfo of a class deriving from another bound class.
template <typename Derived, BoundClass Base>
constexpr ClassInfo DerivedClass(const char* name, std::span<const Member> members) {
  static_assert(std::is_base_of_v<Base, Derived>, "not a base class");
  return {name, members, &ClassOf<Base>, &detail::Upcast<Derived, Base>};
}

// An operator on objects ("__len", "__lt", "__add", "__call", "__eq", "__tostring"...); the
// binding's own metamethods (__index, __newindex, __gc, __name) cannot be replaced.
template <auto... F>
constexpr Member Metamethod(const char* name) {
  if (detail::IsReservedMetamethod(name)) {
    // Reached in a constant expression (the member tables are constexpr): a compile error.
    throw std::invalid_argument("a class cannot replace the binding's own metamethods");
  }
  return {name, MemberKind::Metamethod, &detail::Guarded<&detail::Dispatch<F...>>, nullptr};
}

// Client.Class.name(...): a static member or free function; several are overloads.
template <auto... F>
constexpr Member Function(const char* name) {
  return {name, MemberKind::Function, &detail::Guarded<&detail::Dispatch<F...>>, nullptr};
}

// object:name(...): a member function, or a free function taking the object first.
template <auto... F>
constexpr Member Method(const char* name) {
  return {name, MemberKind::Method, &detail::Guarded<&detail::Dispatch<F...>>, nullptr};
}

// object.name: a data member (writable unless const) or a getter member function.
template <auto Get>
constexpr Member Property(const char* name) {
  if constexpr (std::is_member_object_pointer_v<decltype(Get)>) {
    if constexpr (std::is_const_v<typename detail::FieldOf<decltype(Get)>::Type>) {
      return {name, MemberKind::Property, &detail::Guarded<&detail::GetField<Get>>, nullptr};
    } else {
      return {name, MemberKind::Property, &detail::Guarded<&detail::GetField<Get>>,
              &detail::Guarded<&detail::SetField<Get>>};
    }
  } else {
    return {name, MemberKind::Property, &detail::Guarded<&detail::Dispatch<Get>>, nullptr};
  }
}

template <auto Get, auto Set>
constexpr Member Property(const char* name) {
  return {name, MemberKind::Property, &detail::Guarded<&detail::Dispatch<Get>>,
          &detail::Guarded<&detail::CallSetter<Set>>};
}

// Client.Class.name: a static data member (writable unless const) or a static getter.
template <auto Get>
constexpr Member StaticProperty(const char* name) {
  if constexpr (std::is_pointer_v<decltype(Get)> && !std::is_function_v<std::remove_pointer_t<decltype(Get)>>) {
    if constexpr (std::is_const_v<std::remove_pointer_t<decltype(Get)>>) {
      return {name, MemberKind::StaticProperty, &detail::Guarded<&detail::GetStatic<Get>>, nullptr};
    } else {
      return {name, MemberKind::StaticProperty, &detail::Guarded<&detail::GetStatic<Get>>,
              &detail::Guarded<&detail::SetStatic<Get>>};
    }
  } else {
    return {name, MemberKind::StaticProperty, &detail::Guarded<&detail::Dispatch<Get>>, nullptr};
  }
}

template <auto Get, auto Set>
constexpr Member StaticProperty(const char* name) {
  return {name, MemberKind::StaticProperty, &detail::Guarded<&detail::Dispatch<Get>>,
          &detail::Guarded<&detail::CallSetter<Set>>};
}

// Client.Class.name: a data member of the object that `Of()` returns, as a static property
// (writable unless const). Statics whose storage is an object made anew at times (the state of
// one run of the client) are bound this way, so Lua always reaches the object in force.
template <auto Of, auto M>
constexpr Member StaticField(const char* name) {
  if constexpr (std::is_const_v<typename detail::FieldOf<decltype(M)>::Type>) {
    return {name, MemberKind::StaticProperty, &detail::Guarded<&detail::GetStaticField<Of, M>>, nullptr};
  } else {
    return {name, MemberKind::StaticProperty, &detail::Guarded<&detail::GetStaticField<Of, M>>,
            &detail::Guarded<&detail::SetStaticField<Of, M>>};
  }
}

}  // namespace ashen::lua
