// The pb state: schema ownership, the process-wide schema and the Lua-side caches.
#include "platform/lua/modules/pb/pb_state.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "platform/lua/modules/pb/lua_objects.h"

namespace ashen::pb {
namespace {

// The schema of the last successful load in any Lua state of the process, which other Lua
// states may read without loading it again. Schemas are never changed while shared, so handing
// one out only needs the pointer copied under the lock.
class GlobalSchema {
 public:
  static void Set(std::shared_ptr<Schema> schema) {
    const std::lock_guard lock(mutex_);
    schema_ = std::move(schema);
  }
  static std::shared_ptr<Schema> Get() {
    const std::lock_guard lock(mutex_);
    return schema_;
  }

 private:
  static inline std::mutex mutex_;
  static inline std::shared_ptr<Schema> schema_;
};

// Its address is the registry key of the table that holds the current state.
const char currentStateKey = 0;

int StateGc(lua_State* L) {
  static_cast<PbState*>(luaL_checkudata(L, 1, kStateMetatable))->~PbState();
  return 0;
}

int StateSetDefault(lua_State* L) {
  luaL_checkudata(L, 1, kStateMetatable);
  SetCurrentState(L, 1);
  return 0;
}

int StateToString(lua_State* L) {
  lua_pushfstring(L, "pb.State: %p", lua_touserdata(L, 1));
  return 1;
}

// Unescapes protoc's C-style escaping of bytes defaults (\n, \ooo, \xhh, \\ ...).
std::string UnescapeBytes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case 'x': {
        unsigned value = 0;
        int digits = 0;
        while (digits < 2 && i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
          const char d = text[++i];
          value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
          ++digits;
        }
        out += static_cast<char>(value);
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          unsigned value = static_cast<unsigned>(c - '0');
          for (int digits = 1; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++digits) {
            value = value * 8 + static_cast<unsigned>(text[++i] - '0');
          }
          out += static_cast<char>(value);
        } else {
          out += c;
        }
    }
  }
  return out;
}

void PushEnumDefault(lua_State* L, const PbState& state, const Field& field) {
  const Type* enumType = field.resolved;
  const EnumValue* value = nullptr;
  if (enumType != nullptr) {
    value = field.hasDefault ? enumType->FindValue(std::string_view(field.defaultValue)) : enumType->FindValue(std::int64_t{0});
  }
  if (value == nullptr) {
    lua_pushinteger(L, 0);
  } else if (state.options.enumAsValue) {
    lua_pushinteger(L, value->number);
  } else {
    lua_pushlstring(L, value->name.data(), value->name.size());
  }
}

void PushIntegerDefault(lua_State* L, const PbState& state, const Field& field) {
  std::uint64_t bits = 0;
  if (field.hasDefault) ParseIntegerText(field.defaultValue, bits);
  switch (field.type) {
    case FieldType::Int64: case FieldType::SInt64: case FieldType::SFixed64:
      PushInt64(L, static_cast<std::int64_t>(bits), state.options.int64Mode);
      break;
    case FieldType::UInt64: case FieldType::Fixed64:
      PushUInt64(L, bits, state.options.int64Mode);
      break;
    default:
      lua_pushinteger(L, static_cast<lua_Integer>(bits));
  }
}

}  // namespace

Schema& PbState::MutableSchema() {
  ForgetFoundTypes();
  if (schema_.use_count() > 1) schema_ = std::make_shared<Schema>(*schema_);
  return *schema_;
}

bool PbState::UseGlobal() {
  std::shared_ptr<Schema> global = GlobalSchema::Get();
  if (!global) return false;
  ForgetFoundTypes();
  if (!savedLocal_) savedLocal_ = schema_;
  schema_ = std::move(global);
  return true;
}

void PbState::UseLocal() {
  ForgetFoundTypes();
  if (savedLocal_) schema_ = std::move(savedLocal_);
  savedLocal_.reset();
}

const Type* PbState::FindType(const Schema& schema, std::string_view name) {
  // A call that holds an earlier schema (a hook changed it) looks there, and remembers nothing.
  if (&schema != schema_.get()) return schema.Find(name);
  FoundType& found = foundTypes_[(reinterpret_cast<std::uintptr_t>(name.data()) >> 4) % kFoundTypes];
  // The text decides, so a string that reuses a dead one's address finds only its own type.
  if (found.text == name.data() && found.type != nullptr &&
      (name == found.type->name || std::string_view(found.type->name).substr(1) == name)) {
    return found.type;
  }
  const Type* type = schema.Find(name);
  found = {name.data(), type};
  return type;
}

void PbState::PublishGlobal() const { GlobalSchema::Set(schema_); }

void PushStateMetatable(lua_State* L) {
  if (luaL_newmetatable(L, kStateMetatable) == 0) return;
  static const luaL_Reg methods[] = {
      {"__gc", StateGc}, {"__tostring", StateToString}, {"setdefault", StateSetDefault}, {nullptr, nullptr}};
  luaL_setfuncs(L, methods, 0);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
}

PbState* NewState(lua_State* L) {
  auto* state = static_cast<PbState*>(lua_newuserdatauv(L, sizeof(PbState), kStateSlots));
  new (state) PbState();
  PushStateMetatable(L);
  lua_setmetatable(L, -2);
  ResetAllCaches(L, lua_gettop(L));
  return state;
}

void PushStateHolder(lua_State* L) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &currentStateKey) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_createtable(L, 1, 0);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &currentStateKey);
}

void PushCurrentStateOrNil(lua_State* L) {
  PushStateHolder(L);
  lua_rawgeti(L, -1, 1);
  lua_remove(L, -2);
}

PbState& PushCurrentState(lua_State* L, int holder) {
  if (lua_rawgeti(L, holder, 1) == LUA_TUSERDATA) return *static_cast<PbState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  holder = lua_absindex(L, holder);
  PbState* state = NewState(L);
  lua_pushvalue(L, -1);
  lua_rawseti(L, holder, 1);
  return *state;
}

PbState& PushCurrentState(lua_State* L) {
  PushStateHolder(L);
  const int holder = lua_gettop(L);
  PbState& state = PushCurrentState(L, holder);
  lua_remove(L, holder);
  return state;
}

Int64Mode CurrentInt64Mode(lua_State* L) {
  const Int64Mode mode = PushCurrentState(L).options.int64Mode;
  lua_pop(L, 1);
  return mode;
}

void SetCurrentState(lua_State* L, int index) {
  index = lua_absindex(L, index);
  PushStateHolder(L);
  lua_pushvalue(L, index);
  lua_rawseti(L, -2, 1);
  lua_pop(L, 1);
}

void ResetTypeCaches(lua_State* L, int stateIndex) {
  lua_newtable(L);
  lua_setiuservalue(L, stateIndex, kTypeCaches);
}

void ResetAllCaches(lua_State* L, int stateIndex) {
  for (int slot = 1; slot <= kStateSlots; ++slot) {
    lua_newtable(L);
    lua_setiuservalue(L, stateIndex, slot);
  }
}

void PushTypeCache(lua_State* L, int cachesIndex, const Type& type) {
  if (lua_rawgeti(L, cachesIndex, type.slot) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_createtable(L, static_cast<int>(type.fields.size()), static_cast<int>(type.fields.size() + type.values.size() * 2));
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const std::string& name = type.fields[i].name;
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, static_cast<lua_Integer>(i + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(i + 1));
    lua_rawset(L, -3);
  }
  for (std::size_t k = 0; k < type.oneofs.size(); ++k) {
    lua_pushlstring(L, type.oneofs[k].name.data(), type.oneofs[k].name.size());
    lua_rawseti(L, -2, -1 - static_cast<lua_Integer>(k));
  }
  for (const EnumValue& value : type.values) {
    lua_pushlstring(L, value.name.data(), value.name.size());
    // The last name of an aliased number is the one decoding gives.
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, value.number);
    lua_pushinteger(L, value.number);
    lua_rawset(L, -3);
  }
  lua_pushvalue(L, -1);
  lua_rawseti(L, cachesIndex, type.slot);
}

void PushFieldName(lua_State* L, int namesIndex, const Field& field) {
  if (lua_rawgeti(L, namesIndex, field.nameId) == LUA_TSTRING) return;
  lua_pop(L, 1);
  lua_pushlstring(L, field.name.data(), field.name.size());
  lua_pushvalue(L, -1);
  lua_rawseti(L, namesIndex, field.nameId);
}

bool PushFieldDefault(lua_State* L, const PbState& state, const Field& field, bool fillZero) {
  if (!field.hasDefault && !fillZero) return false;
  switch (field.type) {
    case FieldType::Double: case FieldType::Float:
      lua_pushnumber(L, field.hasDefault ? std::strtod(field.defaultValue.c_str(), nullptr) : 0.0);
      return true;
    case FieldType::Bool:
      lua_pushboolean(L, field.hasDefault && field.defaultValue == "true");
      return true;
    case FieldType::String:
      lua_pushlstring(L, field.defaultValue.data(), field.defaultValue.size());
      return true;
    case FieldType::Bytes: {
      const std::string bytes = UnescapeBytes(field.defaultValue);
      lua_pushlstring(L, bytes.data(), bytes.size());
      return true;
    }
    case FieldType::Enum:
      PushEnumDefault(L, state, field);
      return true;
    case FieldType::Message: case FieldType::Group:
      return false;
    default:
      PushIntegerDefault(L, state, field);
      return true;
  }
}

void PushDefaultsTable(lua_State* L, const PbState& state, int cachesIndex, const Type& type) {
  PushTypeCache(L, cachesIndex, type);
  if (lua_rawgeti(L, -1, 0) == LUA_TTABLE) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  lua_newtable(L);
  for (const Field& field : type.fields) {
    if (field.repeated || field.oneofIndex >= 0) continue;
    lua_pushlstring(L, field.name.data(), field.name.size());
    if (!PushFieldDefault(L, state, field, type.FillsDefault(field))) {
      lua_pop(L, 1);
      continue;
    }
    lua_rawset(L, -3);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, 0);
  lua_remove(L, -2);
}

}  // namespace ashen::pb
