// ClassInfo: the Lua surface of one framework class, as one constant table of members. Built in
// the class's <name>_lua.cpp from the generators in class_binding.h and found through
// LuaClassOf(const T*), which that file defines and the class's header declares.
#pragma once

#include <cstdint>
#include <span>

#include <lua.hpp>

namespace ashen::lua {

enum class MemberKind : std::uint8_t {
  Function,        // Client.Name.F(...)
  Method,          // obj:F(...)
  Property,        // obj.P, obj.P = v
  StaticProperty,  // Client.Name.P, Client.Name.P = v
  Metamethod,      // __len, __lt, __add...: operators on objects
};

// get is the function, method or property getter; set is the property setter or null when the
// property is read-only. Getters see (object-or-class-table, key); setters see (.., key, value).
struct Member {
  const char* name;
  MemberKind kind;
  lua_CFunction get;
  lua_CFunction set;
};

struct ClassInfo {
  const char* name;  // the field of Client, and the type name in error messages
  std::span<const Member> members;
  // A derived class: its objects also have the base's methods, properties and metamethods
  // (not its static members), and convert to the base where a base object is expected.
  const ClassInfo& (*base)() = nullptr;
  void* (*toBase)(void* object) = nullptr;
};

// The lists of classes an environment registers hold each class as the function that gives its
// ClassInfo (lua::ClassOf<T>), so that a list is a constant table.
using ClassOfFunction = const ClassInfo& (*)();
using ClassList = std::span<const ClassOfFunction>;

// Whether type is wanted or derives from it.
inline bool IsA(const ClassInfo* type, const ClassInfo& wanted) {
  while (type != nullptr && type != &wanted) {
    type = type->base == nullptr ? nullptr : &type->base();
  }
  return type != nullptr;
}

// object, of class type, as a pointer to its wanted base (or itself); null when unrelated.
inline void* ConvertObject(void* object, const ClassInfo* type, const ClassInfo& wanted) {
  while (type != nullptr && type != &wanted) {
    if (type->base == nullptr) {
      return nullptr;
    }
    object = type->toBase(object);
    type = &type->base();
  }
  return type == nullptr ? nullptr : object;
}

}  // namespace ashen::lua
