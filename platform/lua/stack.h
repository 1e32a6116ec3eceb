// Value conversion between C++ and Lua. Stack<T> says how one C++ type crosses:
//   Push(state, value)       leaves one Lua value on the stack
//   Is(state, index)         a cheap, shallow test (used to choose among overloads)
//   Get(state, index)        the full conversion, std::nullopt when the value does not fit
//   Name()                   the expected type in error messages
// Bound code raises a Lua argument error on a mismatch (Check); C++ code reading Lua values gets
// a LuaException (Read).
//
// The table of conversions:
//   bool                               boolean
//   integers, enumerations             integer (a float with an exact integer value is accepted;
//                                      a value outside the C++ type's range is refused)
//   float, double                      number
//   std::string, std::string_view,     string (a string_view or span read from Lua is only valid
//   const char*                        while the value is on the stack, i.e. as a parameter)
//   std::vector<std::uint8_t / byte>,  string: byte arrays travel as Lua strings
//   std::span<const std::uint8_t>
//   std::optional<T>                   nil or T
//   std::vector<T>                     array table 1..n
//   std::map, std::unordered_map       table
//   std::variant<T...>                 the first alternative the value converts to;
//   std::monostate                     nil
//   LuaRef, LuaTable, LuaFunction      any value, table, function (a new reference)
//   std::function<R(Args...)>          Lua function (or nil) callable from C++
//   std::shared_ptr<T>, T* (T bound)   object handle; shared_ptr shares ownership with Lua,
//                                      T* and T& only watch the object's lifetime, which
//                                      T::weak_from_this() gives (enable_shared_from_this, or
//                                      a class's own lifetime token)
//   T (bound, by value)                object handle owning a copy
//   T (bound, move-only, pushed)       object handle owning the moved-in value; C++ reaches it
//                                      as T& and may move it out (a routine not yet started)
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <lua.hpp>

#include "platform/lua/call_boundary.h"
#include "platform/lua/class_info.h"
#include "platform/lua/env_state.h"
#include "platform/lua/lua_exception.h"
#include "platform/lua/stack_guard.h"

namespace ashen::lua {

// A framework class with a Lua surface: its <name>_lua.cpp defines LuaClassOf(const T*).
template <typename T>
concept BoundClass = requires(const T* object) {
  { LuaClassOf(object) } -> std::same_as<const ClassInfo&>;
};

template <BoundClass T>
const ClassInfo& ClassOf() {
  return LuaClassOf(static_cast<const T*>(nullptr));
}

template <typename T>
struct Stack;

class LuaRef;
class LuaTable;
class LuaFunction;

// Pushes the handle of a framework object, registering its class in the environment first if
// needed.
void PushObject(lua_State* state, const void* object, const ClassInfo& type,
                std::weak_ptr<const void> lifetime, std::shared_ptr<const void> owner);
std::string DescribeObjectMismatch(lua_State* state, int index, const ClassInfo& type);
[[noreturn]] void RaiseArgError(lua_State* state, int index, const std::string& message);

inline std::string DescribeTypeMismatch(lua_State* state, int index, const char* expected) {
  return std::string(expected) + " expected, got " + luaL_typename(state, index);
}

template <typename T>
std::string DescribeMismatch(lua_State* state, int index) {
  if constexpr (requires { Stack<T>::Mismatch(state, index); }) {
    return Stack<T>::Mismatch(state, index);
  } else {
    return DescribeTypeMismatch(state, index, Stack<T>::Name());
  }
}

template <typename T>
void Push(lua_State* state, const T& value) {
  Stack<T>::Push(state, value);
}

// For bound code: the argument at index as T, or a Lua argument error.
template <typename T>
T Check(lua_State* state, int index) {
  std::optional<T> value = Stack<T>::Get(state, index);
  if (!value) {
    RaiseArgError(state, index, DescribeMismatch<T>(state, index));
  }
  return std::move(*value);
}

// For C++ code: the value at index as T, or LuaException.
template <typename T>
T Read(lua_State* state, int index) {
  std::optional<T> value = Stack<T>::Get(state, index);
  if (!value) {
    throw LuaException(DescribeMismatch<T>(state, index));
  }
  return std::move(*value);
}

// Resets the stack top when a scope ends, whether by return or by exception.
class TopRestorer {
 public:
  explicit TopRestorer(lua_State* state) noexcept : state_(state), top_(lua_gettop(state)) {}
  ~TopRestorer() { lua_settop(state_, top_); }
  int Top() const noexcept { return top_; }
  TopRestorer(const TopRestorer&) = delete;
  TopRestorer& operator=(const TopRestorer&) = delete;

 private:
  lua_State* state_;
  int top_;
};

// The object behind the handle at index, or a Lua error naming what is wrong (not an object,
// another class, destroyed).
template <BoundClass T>
T& CheckObject(lua_State* state, int index) {
  const ClassInfo& type = ClassOf<T>();
  const ObjectTable::Found found = EnvState::Of(state).Objects().Find(state, index);
  void* object = found.lookup != ObjectTable::Lookup::Alive ? nullptr
                 : found.type == &type                     ? found.object
                                                           : ConvertObject(found.object, found.type, type);
  if (object == nullptr) {
    RaiseArgError(state, index, DescribeObjectMismatch(state, index, type));
  }
  return *static_cast<T*>(object);
}

// --- scalars ---------------------------------------------------------------------------------

template <>
struct Stack<bool> {
  static void Push(lua_State* state, bool value) { lua_pushboolean(state, value ? 1 : 0); }
  static bool Is(lua_State* state, int index) { return lua_isboolean(state, index); }
  static std::optional<bool> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    return lua_toboolean(state, index) != 0;
  }
  static const char* Name() { return "boolean"; }
};

template <typename T>
  requires(std::integral<T> && !std::same_as<T, bool>)
struct Stack<T> {
  static void Push(lua_State* state, T value) { lua_pushinteger(state, static_cast<lua_Integer>(value)); }
  static bool Is(lua_State* state, int index) {
    int isInteger = 0;
    static_cast<void>(lua_tointegerx(state, index, &isInteger));
    return isInteger != 0 && lua_type(state, index) == LUA_TNUMBER;
  }
  static std::optional<T> Get(lua_State* state, int index) {
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(state, index, &isInteger);
    // lua_tointegerx also converts numeric strings, which are refused here.
    if (isInteger == 0 || lua_type(state, index) != LUA_TNUMBER || !std::in_range<T>(value)) {
      return std::nullopt;
    }
    return static_cast<T>(value);
  }
  static const char* Name() { return "integer"; }
  static std::string Mismatch(lua_State* state, int index) {
    if (lua_type(state, index) != LUA_TNUMBER) {
      return DescribeTypeMismatch(state, index, Name());
    }
    return Is(state, index) ? "integer out of range" : "number has no integer representation";
  }
};

template <std::floating_point T>
struct Stack<T> {
  static void Push(lua_State* state, T value) { lua_pushnumber(state, static_cast<lua_Number>(value)); }
  static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
  static std::optional<T> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    return static_cast<T>(lua_tonumber(state, index));
  }
  static const char* Name() { return "number"; }
};

template <typename T>
  requires std::is_enum_v<T>
struct Stack<T> {
  using Underlying = Stack<std::underlying_type_t<T>>;
  static void Push(lua_State* state, T value) { Underlying::Push(state, static_cast<std::underlying_type_t<T>>(value)); }
  static bool Is(lua_State* state, int index) { return Underlying::Is(state, index); }
  static std::optional<T> Get(lua_State* state, int index) {
    const auto value = Underlying::Get(state, index);
    if (!value) {
      return std::nullopt;
    }
    return static_cast<T>(*value);
  }
  static const char* Name() { return "integer"; }
};

// --- strings and bytes -------------------------------------------------------------------------

// The Lua string at index as a view of its bytes, or nothing when the value is not a string
// (numbers are not converted: a conversion would change the value on the stack).
inline std::optional<std::string_view> StringAt(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TSTRING) {
    return std::nullopt;
  }
  std::size_t length = 0;
  const char* data = lua_tolstring(state, index, &length);
  return std::string_view(data, length);
}

template <typename T>
struct StringStack {
  static void Push(lua_State* state, const T& value) {
    const auto bytes = std::as_bytes(std::span(value));
    lua_pushlstring(state, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
  static std::optional<T> Get(lua_State* state, int index) {
    const auto text = StringAt(state, index);
    if (!text) {
      return std::nullopt;
    }
    using Element = typename T::value_type;
    const auto* first = reinterpret_cast<const Element*>(text->data());
    return T(first, first + text->size());
  }
  static const char* Name() { return "string"; }
};

template <>
struct Stack<std::string> : StringStack<std::string> {};
template <>
struct Stack<std::string_view> : StringStack<std::string_view> {};
template <>
struct Stack<std::vector<std::uint8_t>> : StringStack<std::vector<std::uint8_t>> {};
template <>
struct Stack<std::vector<std::byte>> : StringStack<std::vector<std::byte>> {};
template <>
struct Stack<std::span<const std::uint8_t>> : StringStack<std::span<const std::uint8_t>> {};
template <>
struct Stack<std::span<const std::byte>> : StringStack<std::span<const std::byte>> {};

template <>
struct Stack<const char*> {
  static void Push(lua_State* state, const char* value) {
    if (value == nullptr) {
      lua_pushnil(state);
    } else {
      lua_pushstring(state, value);
    }
  }
  static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
  static std::optional<const char*> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    return lua_tostring(state, index);
  }
  static const char* Name() { return "string"; }
};

template <std::size_t N>
struct Stack<char[N]> {
  static void Push(lua_State* state, const char (&value)[N]) { lua_pushstring(state, value); }
};

// --- optional and containers -----------------------------------------------------------------

template <typename T>
struct Stack<std::optional<T>> {
  static void Push(lua_State* state, const std::optional<T>& value) {
    if (value) {
      Stack<T>::Push(state, *value);
    } else {
      lua_pushnil(state);
    }
  }
  static bool Is(lua_State* state, int index) {
    return lua_isnoneornil(state, index) || Stack<T>::Is(state, index);
  }
  static std::optional<std::optional<T>> Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) {
      return std::optional<T>();
    }
    std::optional<T> value = Stack<T>::Get(state, index);
    if (!value) {
      return std::nullopt;
    }
    return value;
  }
  static const char* Name() { return Stack<T>::Name(); }
  static std::string Mismatch(lua_State* state, int index) { return DescribeMismatch<T>(state, index); }
};

template <typename T>
struct Stack<std::vector<T>> {
  static void Push(lua_State* state, const std::vector<T>& values) {
    lua_createtable(state, static_cast<int>(values.size()), 0);
    lua_Integer position = 0;
    for (const T& value : values) {
      Stack<T>::Push(state, value);
      lua_rawseti(state, -2, ++position);
    }
  }
  static bool Is(lua_State* state, int index) { return lua_istable(state, index); }
  static std::optional<std::vector<T>> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    index = lua_absindex(state, index);
    const auto length = static_cast<lua_Integer>(lua_rawlen(state, index));
    std::vector<T> values;
    values.reserve(static_cast<std::size_t>(length));
    for (lua_Integer position = 1; position <= length; ++position) {
      lua_rawgeti(state, index, position);
      std::optional<T> value = Stack<T>::Get(state, -1);
      lua_pop(state, 1);
      if (!value) {
        return std::nullopt;
      }
      values.push_back(std::move(*value));
    }
    return values;
  }
  static const char* Name() { return "array"; }
  static std::string Mismatch(lua_State* state, int index) {
    if (!Is(state, index)) {
      return DescribeTypeMismatch(state, index, Name());
    }
    index = lua_absindex(state, index);
    const auto length = static_cast<lua_Integer>(lua_rawlen(state, index));
    for (lua_Integer position = 1; position <= length; ++position) {
      lua_rawgeti(state, index, position);
      if (!Stack<T>::Get(state, -1)) {
        std::string why = "element " + std::to_string(position) + ": " + DescribeMismatch<T>(state, -1);
        lua_pop(state, 1);
        return why;
      }
      lua_pop(state, 1);
    }
    return "array expected";
  }
};

template <typename Map>
struct MapStack {
  using Key = typename Map::key_type;
  using Value = typename Map::mapped_type;
  static void Push(lua_State* state, const Map& values) {
    lua_createtable(state, 0, static_cast<int>(values.size()));
    for (const auto& [key, value] : values) {
      Stack<Key>::Push(state, key);
      Stack<Value>::Push(state, value);
      lua_rawset(state, -3);
    }
  }
  static bool Is(lua_State* state, int index) { return lua_istable(state, index); }
  static std::optional<Map> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    index = lua_absindex(state, index);
    Map values;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
      std::optional<Key> key = Stack<Key>::Get(state, -2);
      std::optional<Value> value = Stack<Value>::Get(state, -1);
      lua_pop(state, 1);
      if (!key || !value) {
        lua_pop(state, 1);
        return std::nullopt;
      }
      values.emplace(std::move(*key), std::move(*value));
    }
    return values;
  }
  static const char* Name() { return "table"; }
  static std::string Mismatch(lua_State* state, int index) {
    if (!Is(state, index)) {
      return DescribeTypeMismatch(state, index, Name());
    }
    index = lua_absindex(state, index);
    std::string why = "table expected";
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
      if (!Stack<Key>::Get(state, -2)) {
        why = "key: " + DescribeMismatch<Key>(state, -2);
      } else if (!Stack<Value>::Get(state, -1)) {
        why = "value: " + DescribeMismatch<Value>(state, -1);
      } else {
        lua_pop(state, 1);
        continue;
      }
      lua_pop(state, 2);
      break;
    }
    return why;
  }
};

template <typename... T>
struct Stack<std::variant<T...>> {
  static void Push(lua_State* state, const std::variant<T...>& value) {
    std::visit([state](const auto& alternative) { lua::Push(state, alternative); }, value);
  }
  static bool Is(lua_State* state, int index) { return (... || Stack<T>::Is(state, index)); }
  // The first alternative, in declaration order, that the value converts to.
  static std::optional<std::variant<T...>> Get(lua_State* state, int index) {
    std::optional<std::variant<T...>> value;
    static_cast<void>((... || (Stack<T>::Is(state, index) && Assign<T>(state, index, value))));
    return value;
  }
  static const char* Name() { return "value"; }

 private:
  template <typename Alternative>
  static bool Assign(lua_State* state, int index, std::optional<std::variant<T...>>& value) {
    std::optional<Alternative> alternative = Stack<Alternative>::Get(state, index);
    if (alternative) {
      value.emplace(std::in_place_type<Alternative>, std::move(*alternative));
    }
    return alternative.has_value();
  }
};

template <>
struct Stack<std::monostate> {
  static void Push(lua_State* state, std::monostate) { lua_pushnil(state); }
  static bool Is(lua_State* state, int index) { return lua_isnoneornil(state, index); }
  static std::optional<std::monostate> Get(lua_State* state, int index) {
    if (!Is(state, index)) {
      return std::nullopt;
    }
    return std::monostate();
  }
  static const char* Name() { return "nil"; }
};

template <typename K, typename V>
struct Stack<std::map<K, V>> : MapStack<std::map<K, V>> {};
template <typename K, typename V>
struct Stack<std::unordered_map<K, V>> : MapStack<std::unordered_map<K, V>> {};

// --- framework objects -----------------------------------------------------------------------

template <BoundClass T>
struct ObjectStack {
  static bool Is(lua_State* state, int index) {
    const auto found = EnvState::Of(state).Objects().Find(state, index);
    return found.lookup != ObjectTable::Lookup::NotAnObject &&
           (found.type == nullptr || IsA(found.type, ClassOf<T>()));
  }
  static const char* Name() { return ClassOf<T>().name; }
  static std::string Mismatch(lua_State* state, int index) {
    return DescribeObjectMismatch(state, index, ClassOf<T>());
  }
  // The live object at index as a T, or null.
  static T* Find(lua_State* state, int index) {
    const auto found = EnvState::Of(state).Objects().Find(state, index);
    if (found.lookup != ObjectTable::Lookup::Alive) {
      return nullptr;
    }
    return static_cast<T*>(ConvertObject(found.object, found.type, ClassOf<T>()));
  }
};

template <BoundClass T>
struct Stack<std::shared_ptr<T>> : ObjectStack<T> {
  static void Push(lua_State* state, const std::shared_ptr<T>& object) {
    if (!object) {
      lua_pushnil(state);
      return;
    }
    PushObject(state, object.get(), ClassOf<T>(), object, object);
  }
  static bool Is(lua_State* state, int index) {
    return lua_isnoneornil(state, index) || ObjectStack<T>::Is(state, index);
  }
  static std::optional<std::shared_ptr<T>> Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) {
      return std::shared_ptr<T>();
    }
    const auto found = EnvState::Of(state).Objects().Find(state, index);
    T* object = found.lookup == ObjectTable::Lookup::Alive
                    ? static_cast<T*>(ConvertObject(found.object, found.type, ClassOf<T>()))
                    : nullptr;
    if (object == nullptr) {
      return std::nullopt;
    }
    return std::shared_ptr<T>(found.lifetime->lock(), object);
  }
};

template <BoundClass T>
struct Stack<std::weak_ptr<T>> : ObjectStack<T> {
  static void Push(lua_State* state, const std::weak_ptr<T>& object) {
    const std::shared_ptr<T> alive = object.lock();
    if (!alive) {
      lua_pushnil(state);
      return;
    }
    PushObject(state, alive.get(), ClassOf<T>(), alive, nullptr);
  }
};

template <BoundClass T>
struct Stack<T*> : ObjectStack<T> {
  // Lua watches the object's lifetime; C++ keeps owning it.
  static void Push(lua_State* state, T* object) {
    static_assert(requires { object->weak_from_this(); },
                  "a framework object passed by pointer or reference needs weak_from_this() "
                  "(std::enable_shared_from_this or a lifetime token of its own), so that Lua "
                  "can tell when it is destroyed");
    if (object == nullptr) {
      lua_pushnil(state);
      return;
    }
    std::weak_ptr<const void> lifetime = object->weak_from_this();
    if (lifetime.expired()) {
      throw LuaException(std::string("a ") + ClassOf<T>().name + " not owned by a std::shared_ptr cannot be passed to Lua");
    }
    PushObject(state, object, ClassOf<T>(), std::move(lifetime), nullptr);
  }
  static bool Is(lua_State* state, int index) {
    return lua_isnoneornil(state, index) || ObjectStack<T>::Is(state, index);
  }
  static std::optional<T*> Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) {
      return static_cast<T*>(nullptr);
    }
    T* object = ObjectStack<T>::Find(state, index);
    if (object == nullptr) {
      return std::nullopt;
    }
    return object;
  }
};

template <BoundClass T>
  requires std::copy_constructible<T>
struct Stack<T> : ObjectStack<T> {
  // Lua owns a copy.
  static void Push(lua_State* state, const T& value) {
    Stack<std::shared_ptr<T>>::Push(state, std::make_shared<T>(value));
  }
  static std::optional<T> Get(lua_State* state, int index) {
    T* object = ObjectStack<T>::Find(state, index);
    if (object == nullptr) {
      return std::nullopt;
    }
    return *object;
  }
};

// A value that can only be moved crosses once, into Lua, which then owns it; it is destroyed
// with its Lua value unless C++ has moved it out through a T& parameter meanwhile.
template <BoundClass T>
  requires(!std::copy_constructible<T> && std::move_constructible<T>)
struct Stack<T> : ObjectStack<T> {
  static void Push(lua_State* state, T&& value) {
    Stack<std::shared_ptr<T>>::Push(state, std::make_shared<T>(std::move(value)));
  }
};

}  // namespace ashen::lua
