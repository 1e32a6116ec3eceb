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
};

}  // namespace ashen::lua
