// ClassRegistry: metatables and class tables built from a ClassInfo, the handle metamethods,
// and the error texts for objects that are not what a binding expects.
#include "platform/lua/class_registry.h"

#include <string>
#include <utility>

#include "platform/lua/env_state.h"
#include "platform/lua/stack.h"
#include "platform/lua/stack_guard.h"

namespace ashen::lua {
namespace {

constexpr char kClientKey = 0;

// Calls an accessor found in a table at tableIndex under the key at 2, with the stack cut to
// keep arguments; pushes nil when there is none.
int CallAccessor(lua_State* state, int tableIndex, int keep) {
  lua_pushvalue(state, 2);
  if (lua_rawget(state, tableIndex) != LUA_TFUNCTION) {
    return -1;
  }
  const lua_CFunction accessor = lua_tocfunction(state, -1);
  lua_settop(state, keep);
  return accessor(state);
}

// __index of objects: upvalues (methods, getters).
int IndexObject(lua_State* state) {
  lua_pushvalue(state, 2);
  if (lua_rawget(state, lua_upvalueindex(1)) != LUA_TNIL) {
    return 1;
  }
  const int pushed = CallAccessor(state, lua_upvalueindex(2), 2);
  return pushed < 0 ? 1 : pushed;  // the nil of the failed lookup
}

// __index of class tables: upvalue (static getters).
int IndexClass(lua_State* state) {
  const int pushed = CallAccessor(state, lua_upvalueindex(1), 2);
  return pushed < 0 ? 1 : pushed;
}

// __newindex of objects and class tables: upvalues (setters, getters, class name).
int NewIndex(lua_State* state) {
  if (CallAccessor(state, lua_upvalueindex(1), 3) >= 0) {
    return 0;
  }
  const char* className = lua_tostring(state, lua_upvalueindex(3));
  const char* key = luaL_tolstring(state, 2, nullptr);
  lua_pushvalue(state, 2);
  if (lua_rawget(state, lua_upvalueindex(2)) != LUA_TNIL) {
    return luaL_error(state, "property '%s' of %s is read-only", key, className);
  }
  return luaL_error(state, "%s has no property '%s'", className, key);
}

int CollectObject(lua_State* state) {
  const auto* handle = static_cast<const ObjectHandle*>(lua_touserdata(state, 1));
  EnvState::Of(state).Objects().Collect(state, *handle);
  return 0;
}

int EqualObjects(lua_State* state) {
  const ObjectTable& objects = EnvState::Of(state).Objects();
  const auto left = objects.Find(state, 1);
  const auto right = objects.Find(state, 2);
  using Lookup = ObjectTable::Lookup;
  bool equal = false;
  if (left.lookup == Lookup::Alive && right.lookup == Lookup::Alive) {
    equal = left.object == right.object && left.type == right.type;
  } else {
    equal = left.lookup == Lookup::Destroyed && right.lookup == Lookup::Destroyed;
  }
  lua_pushboolean(state, equal ? 1 : 0);
  return 1;
}

int ObjectToString(lua_State* state) {
  const auto found = EnvState::Of(state).Objects().Find(state, 1);
  luaL_getmetafield(state, 1, "__name");
  const char* className = lua_tostring(state, -1);
  if (found.lookup == ObjectTable::Lookup::Alive) {
    lua_pushfstring(state, "%s: %p", className, found.object);
  } else {
    lua_pushfstring(state, "%s (destroyed)", className);
  }
  return 1;
}

int IsNull(lua_State* state) {
  const bool null = lua_isnoneornil(state, 1) ||
                    EnvState::Of(state).Objects().Find(state, 1).lookup == ObjectTable::Lookup::Destroyed;
  lua_pushboolean(state, null ? 1 : 0);
  return 1;
}

struct ClassTables {
  int methods;
  int getters;
  int setters;
  int metamethods;
  int staticGetters;
  int staticSetters;
  int classTable;
};

ClassTables CreateClassTables(lua_State* state) {
  const int base = lua_gettop(state);
  for (int table = 0; table < 7; ++table) {
    lua_createtable(state, 0, 0);
  }
  return {base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7};
}

void SetFunction(lua_State* state, int table, const char* name, lua_CFunction function) {
  lua_pushcfunction(state, function);
  lua_setfield(state, table, name);
}

// The members objects of type have: its base's first, so that its own replace them.
void FillInstanceMembers(lua_State* state, const ClassInfo& type, const ClassTables& tables) {
  if (type.base != nullptr) {
    FillInstanceMembers(state, type.base(), tables);
  }
  for (const Member& member : type.members) {
    switch (member.kind) {
      case MemberKind::Method:
        SetFunction(state, tables.methods, member.name, member.get);
        break;
      case MemberKind::Property:
        SetFunction(state, tables.getters, member.name, member.get);
        if (member.set != nullptr) {
          SetFunction(state, tables.setters, member.name, member.set);
        }
        break;
      case MemberKind::Metamethod:
        SetFunction(state, tables.metamethods, member.name, member.get);
        break;
      case MemberKind::Function:
      case MemberKind::StaticProperty:
        break;
    }
  }
}

void FillStaticMembers(lua_State* state, const ClassInfo& type, const ClassTables& tables) {
  for (const Member& member : type.members) {
    if (member.kind == MemberKind::Function) {
      SetFunction(state, tables.classTable, member.name, member.get);
    } else if (member.kind == MemberKind::StaticProperty) {
      SetFunction(state, tables.staticGetters, member.name, member.get);
      if (member.set != nullptr) {
        SetFunction(state, tables.staticSetters, member.name, member.set);
      }
    }
  }
}

void PushNewIndex(lua_State* state, const ClassInfo& type, int setters, int getters) {
  lua_pushvalue(state, setters);
  lua_pushvalue(state, getters);
  lua_pushstring(state, type.name);
  lua_pushcclosure(state, NewIndex, 3);
}

void CreateObjectMetatable(lua_State* state, const ClassInfo& type, const ClassTables& tables) {
  lua_createtable(state, 0, 6);
  const int metatable = lua_gettop(state);
  lua_pushstring(state, type.name);
  lua_setfield(state, metatable, "__name");
  lua_pushvalue(state, tables.methods);
  lua_pushvalue(state, tables.getters);
  lua_pushcclosure(state, IndexObject, 2);
  lua_setfield(state, metatable, "__index");
  PushNewIndex(state, type, tables.setters, tables.getters);
  lua_setfield(state, metatable, "__newindex");
  SetFunction(state, metatable, "__gc", CollectObject);
  SetFunction(state, metatable, "__eq", EqualObjects);
  SetFunction(state, metatable, "__tostring", ObjectToString);
  // The class's own operators, which may replace __eq and __tostring.
  lua_pushnil(state);
  while (lua_next(state, tables.metamethods) != 0) {
    lua_pushvalue(state, -2);
    lua_insert(state, -2);
    lua_rawset(state, metatable);
  }
  lua_rawsetp(state, LUA_REGISTRYINDEX, &type);
}

void SetClassMetatable(lua_State* state, const ClassInfo& type, const ClassTables& tables) {
  lua_createtable(state, 0, 2);
  lua_pushvalue(state, tables.staticGetters);
  lua_pushcclosure(state, IndexClass, 1);
  lua_setfield(state, -2, "__index");
  PushNewIndex(state, type, tables.staticSetters, tables.staticGetters);
  lua_setfield(state, -2, "__newindex");
  lua_setmetatable(state, tables.classTable);
}

}  // namespace

void ClassRegistry::OpenClient(lua_State* state) {
  StackGuard guard(state);
  lua_createtable(state, 0, 1);
  SetFunction(state, lua_gettop(state), "IsNull", IsNull);
  lua_pushvalue(state, -1);
  lua_setglobal(state, "Client");
  luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_pushvalue(state, -2);
  lua_setfield(state, -2, "Client");
  lua_pop(state, 1);
  lua_rawsetp(state, LUA_REGISTRYINDEX, &kClientKey);
}

void ClassRegistry::Register(lua_State* state, const ClassInfo& type) {
  StackGuard guard(state);
  const bool known = lua_rawgetp(state, LUA_REGISTRYINDEX, &type) != LUA_TNIL;
  lua_pop(state, 1);
  if (known) {
    return;
  }
  if (type.base != nullptr) {
    Register(state, type.base());
  }
  const int base = lua_gettop(state);
  const ClassTables tables = CreateClassTables(state);
  FillInstanceMembers(state, type, tables);
  FillStaticMembers(state, type, tables);
  CreateObjectMetatable(state, type, tables);
  SetClassMetatable(state, type, tables);
  lua_rawgetp(state, LUA_REGISTRYINDEX, &kClientKey);
  lua_pushvalue(state, tables.classTable);
  lua_setfield(state, -2, type.name);
  lua_settop(state, base);
}

void PushObject(lua_State* state, const void* object, const ClassInfo& type,
                std::weak_ptr<const void> lifetime, std::shared_ptr<const void> owner) {
  ClassRegistry::Register(state, type);
  EnvState::Of(state).Objects().Push(state, const_cast<void*>(object), type, std::move(lifetime),
                                     std::move(owner));
}

std::string DescribeObjectMismatch(lua_State* state, int index, const ClassInfo& type) {
  const auto found = EnvState::Of(state).Objects().Find(state, index);
  switch (found.lookup) {
    case ObjectTable::Lookup::NotAnObject:
      return DescribeTypeMismatch(state, index, type.name);
    case ObjectTable::Lookup::Destroyed:
      if (found.type == nullptr || IsA(found.type, type)) {
        return std::string("attempt to use a destroyed ") + type.name;
      }
      return std::string(type.name) + " expected, got a destroyed " + found.type->name;
    case ObjectTable::Lookup::Alive:
      break;
  }
  return std::string(type.name) + " expected, got " + found.type->name;
}

void RaiseArgError(lua_State* state, int index, const std::string& message) {
  luaL_argerror(state, index, message.c_str());
  __builtin_unreachable();
}

namespace detail {

void RaiseNoOverload(lua_State* state) {
  std::string given;
  for (int index = 1; index <= lua_gettop(state); ++index) {
    given += (index > 1 ? ", " : "");
    const int nameType = luaL_getmetafield(state, index, "__name");
    given += nameType == LUA_TSTRING ? lua_tostring(state, -1) : luaL_typename(state, index);
    if (nameType != LUA_TNIL) {
      lua_pop(state, 1);
    }
  }
  lua_Debug frame{};
  const char* name = "?";
  if (lua_getstack(state, 0, &frame) != 0 && lua_getinfo(state, "n", &frame) != 0 && frame.name != nullptr) {
    name = frame.name;
  }
  luaL_error(state, "no overload of '%s' takes (%s)", name, given.c_str());
  __builtin_unreachable();
}

}  // namespace detail
}  // namespace ashen::lua
