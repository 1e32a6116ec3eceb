// The "pb" module: schemas from FileDescriptorSets, encoding and decoding between Lua tables and
// wire bytes, type information, defaults, hooks, options and states.
#include "platform/lua/modules/pb/pb_lua.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/lua/modules/pb/descriptor_loader.h"
#include "platform/lua/modules/pb/lua_objects.h"
#include "platform/lua/modules/pb/message_decoder.h"
#include "platform/lua/modules/pb/message_encoder.h"
#include "platform/lua/modules/pb/pb_module.h"
#include "platform/lua/modules/pb/pb_state.h"

namespace ashen::pb {
namespace {

// Buffers bigger than this are not kept for reuse after an encode.
constexpr std::size_t kScratchKeepLimit = 64 * 1024;

// The current state, pushed at a known stack index, with its schema held for the call so that a
// hook that loads or clears types cannot free the types in use. For the functions of this module
// and of pb.unsafe, which hold the state holder as their first upvalue.
struct CurrentState {
  explicit CurrentState(lua_State* L) : CurrentState(L, lua_gettop(L)) {}
  // top: the stack top, which the caller knows already.
  CurrentState(lua_State* L, int top)
      : state(PushCurrentState(L, lua_upvalueindex(1))), index(top + 1), schema(state.schema()) {}
  PbState& state;
  int index;
  std::shared_ptr<Schema> schema;
};

// The encode output: the state's reusable buffer unless a nested encode already holds it.
class ScratchLease {
 public:
  explicit ScratchLease(PbState& state) : state_(state), owned_(!state.scratchInUse) {
    if (owned_) state_.scratchInUse = true;
  }
  ~ScratchLease() {
    if (!owned_) return;
    if (state_.scratch.capacity() > kScratchKeepLimit) state_.scratch.Release();
    state_.scratch.Clear();
    state_.scratchInUse = false;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Buffer& buffer() { return owned_ ? state_.scratch : own_; }

 private:
  PbState& state_;
  bool owned_;
  Buffer own_;
};

// An iterator function, which finds the current state as the module's functions do.
void PushIterator(lua_State* L, lua_CFunction next) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, next, 1);
}

const Type& CheckType(lua_State* L, int arg, CurrentState& current) {
  std::size_t length = 0;
  const char* name = luaL_checklstring(L, arg, &length);
  const Type* type = length == 0 ? nullptr : current.state.FindType(*current.schema, std::string_view(name, length));
  if (type != nullptr) return *type;
  luaL_argerror(L, arg, lua_pushfstring(L, "type not found: '%s'", name));
  __builtin_unreachable();
}

const Type& CheckMessageType(lua_State* L, int arg, CurrentState& current) {
  const Type& type = CheckType(L, arg, current);
  if (type.kind == TypeKind::Enum) luaL_argerror(L, arg, lua_pushfstring(L, "type '%s' is an enum", type.name.c_str()));
  return type;
}

const char* KindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::Message: return "message";
    case TypeKind::Enum: return "enum";
    case TypeKind::Map: return "map";
  }
  return "message";
}

int PushTypeInfo(lua_State* L, const Type& type) {
  lua_pushlstring(L, type.name.data(), type.name.size());
  lua_pushlstring(L, type.basename.data(), type.basename.size());
  lua_pushstring(L, KindName(type.kind));
  return 3;
}

int PushFieldInfo(lua_State* L, const Type& type, const Field& field) {
  lua_pushlstring(L, field.name.data(), field.name.size());
  lua_pushinteger(L, field.number);
  if (field.typeName.empty()) {
    lua_pushstring(L, FieldTypeName(field.type));
  } else {
    lua_pushlstring(L, field.typeName.data(), field.typeName.size());
  }
  if (field.hasDefault) {
    lua_pushlstring(L, field.defaultValue.data(), field.defaultValue.size());
  } else {
    lua_pushnil(L);
  }
  lua_pushstring(L, field.packed ? "packed" : field.repeated ? "repeated" : "optional");
  if (field.oneofIndex < 0) return 5;
  const std::string& oneof = type.oneofs[static_cast<std::size_t>(field.oneofIndex)].name;
  lua_pushlstring(L, oneof.data(), oneof.size());
  lua_pushinteger(L, field.oneofIndex);
  return 7;
}

// A string argument as bytes, embedded zeros included: schema names come from outside.
std::string_view CheckName(lua_State* L, int arg) {
  std::size_t length = 0;
  const char* name = luaL_checklstring(L, arg, &length);
  return {name, length};
}

const Field* FindFieldArg(lua_State* L, const Type& type, int arg) {
  if (lua_type(L, arg) == LUA_TNUMBER) {
    const lua_Integer number = lua_tointeger(L, arg);
    return number <= 0 || number > kMaxFieldNumber ? nullptr : type.FindField(static_cast<std::uint32_t>(number));
  }
  std::size_t length = 0;
  const char* name = luaL_checklstring(L, arg, &length);
  return type.FindField(std::string_view(name, length));
}

// The bytes of data must outlive a decode whose hooks may run Lua: a slice's string is kept on
// the stack, and a buffer, which a hook could write to and move, is read from a copy. top is the
// stack top, moved up by what this pushes.
std::string_view PinData(lua_State* L, int index, const PbState& state, int& top) {
  const int type = lua_type(L, index);
  if (type == LUA_TNONE || type == LUA_TNIL) return {};
  if (type == LUA_TSTRING) {
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return {bytes, length};
  }
  if (TestSlice(L, index) != nullptr) {
    lua_getiuservalue(L, index, 1);
    ++top;
  } else if (state.options.decodeHooks && TestBuffer(L, index) != nullptr) {
    const std::string_view bytes = CheckData(L, index);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return CheckData(L, ++top);
  }
  return CheckData(L, index);
}

int Load(lua_State* L) { return LoadData(L, CheckData(L, 1)); }

int LoadFile(lua_State* L) {
  if (!PushFileContent(L, luaL_checkstring(L, 1))) return 3;
  return LoadData(L, CheckData(L, -1));
}

int Clear(lua_State* L) {
  lua_settop(L, 2);
  CurrentState current(L);
  if (lua_isnoneornil(L, 1)) {
    current.state.ResetSchema();
    ResetAllCaches(L, current.index);
    return 0;
  }
  // Clearing a type that is not loaded does nothing.
  const Type* found = current.schema->Find(CheckName(L, 1));
  if (found == nullptr) return 0;
  const Type& type = *found;
  const std::string name = type.name;
  if (lua_isnoneornil(L, 2)) {
    current.schema.reset();
    current.state.MutableSchema().Remove(name);
    return 0;
  }
  const Field* field = FindFieldArg(L, type, 2);
  if (field == nullptr) return 0;
  const std::uint32_t number = field->number;
  current.schema.reset();
  Schema& schema = current.state.MutableSchema();
  Type* target = schema.FindMutable(name);
  schema.RemoveField(*target, *target->FindField(number));
  return 0;
}

int Encode(lua_State* L) {
  return Guarded(L, [L] {
    const int args = lua_gettop(L);
    CurrentState current(L, args);
    const Type& type = CheckMessageType(L, 1, current);
    // Index 2 holds the state when the table is missing.
    if (args < 2) luaL_argerror(L, 2, "table expected, got no value");
    luaL_checktype(L, 2, LUA_TTABLE);
    const int limit = args + LUA_MINSTACK;
    Buffer* target = args >= 3 && lua_type(L, 3) == LUA_TUSERDATA ? TestBuffer(L, 3) : nullptr;
    if (target != nullptr) {
      MessageEncoder encoder(L, current.state, current.index, *target, current.index, limit);
      encoder.EncodeMessage(type, 2);
      lua_pushvalue(L, 3);
      return 1;
    }
    ScratchLease scratch(current.state);
    MessageEncoder encoder(L, current.state, current.index, scratch.buffer(), current.index, limit);
    encoder.EncodeMessage(type, 2);
    lua_pushlstring(L, scratch.buffer().data(), scratch.buffer().size());
    return 1;
  });
}

// The stack as the decoder takes it: the top, and the highest index known to exist.
struct DecodeStack {
  int top;
  int limit;
};

// The stack of a C function called from Lua, which has LUA_MINSTACK slots however few arguments
// it got.
DecodeStack CalledFromLua(int top) { return {top, LUA_MINSTACK}; }

int DecodeWith(lua_State* L, CurrentState& current, int typeArg, std::string_view data, int tableArg,
               DecodeStack stack, bool runHook = true) {
  return Guarded(L, [&] {
    const Type& type = CheckMessageType(L, typeArg, current);
    MessageDecoder decoder(L, current.state, current.index, stack.top, stack.limit);
    decoder.Decode(type, WireReader(data), tableArg != 0 && lua_istable(L, tableArg) ? tableArg : 0, runHook);
    return 1;
  });
}

int Decode(lua_State* L) {
  const int args = lua_gettop(L);
  CurrentState current(L, args);
  int top = current.index;
  const std::string_view data = args >= 2 ? PinData(L, 2, current.state, top) : std::string_view();
  return DecodeWith(L, current, 1, data, args >= 3 ? 3 : 0, {top, args + LUA_MINSTACK});
}

// pb.pack(type, [buffer,] v1, v2, ...): one value per field in field-number order.
int Pack(lua_State* L) {
  return Guarded(L, [L] {
    const int top = lua_gettop(L);
    CurrentState current(L, top);
    const Type& type = CheckMessageType(L, 1, current);
    Buffer* target = TestBuffer(L, 2);
    const int first = target != nullptr ? 3 : 2;
    ScratchLease scratch(current.state);
    Buffer& out = target != nullptr ? *target : scratch.buffer();
    MessageEncoder encoder(L, current.state, current.index, out, current.index, top + LUA_MINSTACK);
    for (std::size_t i = 0; i < type.fields.size() && first + static_cast<int>(i) <= top; ++i) {
      const int arg = first + static_cast<int>(i);
      if (!lua_isnil(L, arg)) encoder.EncodeField(type, type.fields[i], arg);
    }
    if (target != nullptr) {
      lua_pushvalue(L, 2);
    } else {
      lua_pushlstring(L, out.data(), out.size());
    }
    return 1;
  });
}

// Whether an unpacked value stands for a repeated field of messages or a map that was not in the
// data: nothing, or the empty table that defaults put in.
bool IsUnsetContainer(lua_State* L, const Field& field, int value) {
  if (!field.repeated || field.resolved == nullptr || field.resolved->kind == TypeKind::Enum) return false;
  if (lua_isnil(L, value)) return true;
  if (!lua_istable(L, value)) return false;
  lua_pushnil(L);
  if (lua_next(L, value) == 0) return true;
  lua_pop(L, 2);
  return false;
}

// pb.unpack(type, data): the decoded message's field values in field-number order. The type's own
// decode hook does not run, and an unset repeated message or map field gives its element type's
// defaults table.
int Unpack(lua_State* L) {
  lua_settop(L, 2);
  CurrentState current(L);
  DecodeWith(L, current, 1, CheckData(L, 2), 0, CalledFromLua(current.index), false);
  const int table = lua_gettop(L);
  const Type& type = CheckMessageType(L, 1, current);
  luaL_checkstack(L, static_cast<int>(type.fields.size()) + LUA_MINSTACK, "too many fields to unpack");
  lua_getiuservalue(L, current.index, kTypeCaches);
  const int caches = lua_gettop(L);
  for (const Field& field : type.fields) {
    lua_pushlstring(L, field.name.data(), field.name.size());
    lua_gettable(L, table);
    if (IsUnsetContainer(L, field, lua_gettop(L))) {
      lua_pop(L, 1);
      PushDefaultsTable(L, current.state, caches, *field.resolved);
    }
  }
  return static_cast<int>(type.fields.size());
}

int TypesNext(lua_State* L) {
  CurrentState current(L);
  const Type* type = current.schema->Next(lua_isnoneornil(L, 2) ? std::string_view() : CheckName(L, 2));
  return type == nullptr ? 0 : PushTypeInfo(L, *type);
}

int Types(lua_State* L) {
  PushIterator(L, TypesNext);
  lua_pushnil(L);
  lua_pushnil(L);
  return 3;
}

int TypeInfo(lua_State* L) {
  CurrentState current(L);
  const Type* type = current.schema->Find(CheckName(L, 1));
  return type == nullptr ? 0 : PushTypeInfo(L, *type);
}

// An enum's values, as name and number, one step at a time.
int EnumValuesNext(lua_State* L, const Type& type) {
  std::size_t next = 0;
  if (!lua_isnoneornil(L, 2)) {
    const EnumValue* previous = type.FindValue(CheckName(L, 2));
    if (previous == nullptr) return 0;
    next = static_cast<std::size_t>(previous - type.values.data()) + 1;
  }
  if (next >= type.values.size()) return 0;
  const EnumValue& value = type.values[next];
  lua_pushlstring(L, value.name.data(), value.name.size());
  lua_pushinteger(L, value.number);
  return 2;
}

int FieldsNext(lua_State* L) {
  CurrentState current(L);
  const Type* type = current.schema->Find(CheckName(L, 1));
  if (type != nullptr && type->kind == TypeKind::Enum) return EnumValuesNext(L, *type);
  if (type == nullptr || type->fields.empty()) return 0;
  std::size_t next = 0;
  if (!lua_isnoneornil(L, 2)) {
    const Field* previous = type->FindField(CheckName(L, 2));
    if (previous == nullptr) return 0;
    next = type->IndexOf(*previous) + 1;
  }
  return next < type->fields.size() ? PushFieldInfo(L, *type, type->fields[next]) : 0;
}

int Fields(lua_State* L) {
  CurrentState current(L);
  const Type& type = CheckType(L, 1, current);
  PushIterator(L, FieldsNext);
  lua_pushlstring(L, type.name.data(), type.name.size());
  lua_pushnil(L);
  return 3;
}

int FieldInfo(lua_State* L) {
  CurrentState current(L);
  const Type& type = CheckType(L, 1, current);
  const Field* field = FindFieldArg(L, type, 2);
  return field == nullptr ? 0 : PushFieldInfo(L, type, *field);
}

// The pack/unpack letter of each field type, by type number.
constexpr char kTypeLetters[] = "!FfIUiXxbtgSsuvyYjJ";

// The letters of the wire types a format can read or write directly, by name.
struct WireLetter {
  const char* name;
  char letter;
  WireType wire;
};
constexpr WireLetter kWireLetters[] = {
    {"varint", 'v', WireType::Varint}, {"64bit", 'q', WireType::Fixed64}, {"32bit", 'd', WireType::Fixed32}};

int PushTypeFormat(lua_State* L, const char* nameOrLetter, int id) {
  lua_pushstring(L, nameOrLetter);
  lua_pushinteger(L, id);
  return 2;
}

// pb.typefmt: a format letter gives its type's name; a type name, a wire type name or a loaded
// message type gives the letter (or "message"); anything else "!" and -1.
int TypeFormat(lua_State* L) {
  const std::string_view text = CheckName(L, 1);
  for (int id = 1; id <= kMaxFieldType; ++id) {
    const char* name = FieldTypeName(static_cast<FieldType>(id));
    if (text.size() == 1 && kTypeLetters[id] == text[0]) return PushTypeFormat(L, name, id);
    if (text.size() > 1 && text == name) {
      const char letter[] = {kTypeLetters[id], '\0'};
      return PushTypeFormat(L, letter, id);
    }
  }
  for (const WireLetter& wire : kWireLetters) {
    if (text == wire.name) {
      const char letter[] = {wire.letter, '\0'};
      return PushTypeFormat(L, letter, static_cast<int>(wire.wire));
    }
  }
  CurrentState current(L);
  const Type* type = text.empty() ? nullptr : current.schema->Find(text);
  if (type != nullptr && type->kind != TypeKind::Enum) return PushTypeFormat(L, "message", static_cast<int>(FieldType::Message));
  if (type != nullptr) return PushTypeFormat(L, "enum", static_cast<int>(FieldType::Enum));
  return PushTypeFormat(L, "!", -1);
}

int EnumLookup(lua_State* L) {
  CurrentState current(L);
  const Type& type = CheckType(L, 1, current);
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const EnumValue* value = type.FindValue(static_cast<std::int64_t>(luaL_checkinteger(L, 2)));
    if (value == nullptr) return 0;
    lua_pushlstring(L, value->name.data(), value->name.size());
    return 1;
  }
  const EnumValue* value = type.FindValue(CheckName(L, 2));
  if (value == nullptr) return 0;
  lua_pushinteger(L, value->number);
  return 1;
}

// pb.defaults("*array" | "*map" [, mt]): the metatable given to decoded arrays or maps. There
// always is one: setting nil puts a fresh empty table in its place.
int ContainerDefaults(lua_State* L, int stateIndex, StateSlot slot, bool set) {
  lua_getiuservalue(L, stateIndex, slot);
  if (set) {
    if (lua_isnil(L, 2)) {
      lua_newtable(L);
    } else {
      luaL_checktype(L, 2, LUA_TTABLE);
      lua_pushvalue(L, 2);
    }
    lua_setiuservalue(L, stateIndex, slot);
  }
  return 1;
}

int Defaults(lua_State* L) {
  const bool set = lua_gettop(L) >= 2;
  lua_settop(L, 2);
  CurrentState current(L);
  const char* name = luaL_checkstring(L, 1);
  if (std::strcmp(name, "*array") == 0 || std::strcmp(name, "*arr") == 0) {
    return ContainerDefaults(L, current.index, kArrayMetatable, set);
  }
  if (std::strcmp(name, "*map") == 0) return ContainerDefaults(L, current.index, kMapMetatable, set);
  const Type& type = CheckMessageType(L, 1, current);
  lua_getiuservalue(L, current.index, kTypeCaches);
  const int caches = lua_gettop(L);
  if (!set) {
    PushDefaultsTable(L, current.state, caches, type);
    return 1;
  }
  if (!lua_isnil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
  PushTypeCache(L, caches, type);
  lua_rawgeti(L, -1, 0);
  lua_pushvalue(L, 2);
  lua_rawseti(L, -3, 0);
  return 1;
}

int SetHook(lua_State* L, StateSlot slot) {
  const int argc = lua_gettop(L);
  CurrentState current(L);
  const Type& type = CheckType(L, 1, current);
  if (argc >= 2 && !lua_isnil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_getiuservalue(L, current.index, slot);
  const int hooks = lua_gettop(L);
  lua_pushlstring(L, type.name.data(), type.name.size());
  lua_pushvalue(L, -1);
  lua_rawget(L, hooks);
  if (argc >= 2) {
    lua_pushvalue(L, -2);
    lua_pushvalue(L, 2);
    lua_rawset(L, hooks);
  }
  return 1;
}

int Hook(lua_State* L) { return SetHook(L, kDecodeHooks); }
int EncodeHook(lua_State* L) { return SetHook(L, kEncodeHooks); }

// Defaults tables hold enum names or numbers and 64-bit text by the options; changing those
// options drops the tables built so far. An enum's cache holds the name of value 0 there instead,
// which stays.
void DropDefaultsTables(lua_State* L, int stateIndex) {
  lua_getiuservalue(L, stateIndex, kTypeCaches);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_rawgeti(L, -1, 0) == LUA_TTABLE) {
      lua_pushnil(L);
      lua_rawseti(L, -3, 0);
    }
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
}

int Option(lua_State* L) {
  static const char* const names[] = {
      "enum_as_name", "enum_as_value", "int64_as_number", "int64_as_string", "int64_as_hexstring",
      "auto_default_values", "no_default_values", "use_default_values", "use_default_metatable",
      "enable_hooks", "disable_hooks", "enable_enchooks", "disable_enchooks", "encode_default_values",
      "no_encode_default_values", "decode_default_array", "no_decode_default_array", "decode_default_message",
      "no_decode_default_message", "encode_order", "no_encode_order", nullptr};
  const int option = luaL_checkoption(L, 1, nullptr, names);
  CurrentState current(L);
  Options& o = current.state.options;
  const Options before = o;
  switch (option) {
    case 0: o.enumAsValue = false; break;
    case 1: o.enumAsValue = true; break;
    case 2: o.int64Mode = Int64Mode::Number; break;
    case 3: o.int64Mode = Int64Mode::String; break;
    case 4: o.int64Mode = Int64Mode::HexString; break;
    case 5: o.defaults = DefaultsMode::Auto; break;
    case 6: o.defaults = DefaultsMode::None; break;
    case 7: o.defaults = DefaultsMode::Copy; break;
    case 8: o.defaults = DefaultsMode::Metatable; break;
    case 9: o.decodeHooks = true; break;
    case 10: o.decodeHooks = false; break;
    case 11: o.encodeHooks = true; break;
    case 12: o.encodeHooks = false; break;
    case 13: o.encodeDefaults = true; break;
    case 14: o.encodeDefaults = false; break;
    case 15: o.decodeDefaultArray = true; break;
    case 16: o.decodeDefaultArray = false; break;
    case 17: o.decodeDefaultMessage = true; break;
    case 18: o.decodeDefaultMessage = false; break;
    case 19: o.encodeOrder = true; break;
    default: o.encodeOrder = false; break;
  }
  if (before.enumAsValue != o.enumAsValue || before.int64Mode != o.int64Mode) DropDefaultsTables(L, current.index);
  return 0;
}

int State(lua_State* L) {
  if (lua_gettop(L) == 0) {
    PushCurrentState(L);
    return 1;
  }
  if (!lua_isnil(L, 1)) luaL_checkudata(L, 1, kStateMetatable);
  PushCurrentStateOrNil(L);
  SetCurrentState(L, 1);
  return 1;
}

const luaL_Reg kFunctions[] = {
    {"load", Load},           {"loadfile", LoadFile}, {"clear", Clear},       {"encode", Encode},
    {"decode", Decode},       {"pack", Pack},         {"unpack", Unpack},     {"types", Types},
    {"type", TypeInfo},       {"fields", Fields},     {"field", FieldInfo},   {"typefmt", TypeFormat},
    {"enum", EnumLookup},      {"defaults", Defaults}, {"hook", Hook},         {"encode_hook", EncodeHook},
    {"option", Option},       {"state", State},       {"tohex", DataToHex},       {"fromhex", DataFromHex},
    {"result", DataResult},       {nullptr, nullptr}};

}  // namespace

int DecodeData(lua_State* L, int typeArg, std::string_view data, int tableArg) {
  typeArg = lua_absindex(L, typeArg);
  tableArg = tableArg == 0 ? 0 : lua_absindex(L, tableArg);
  CurrentState current(L);
  return DecodeWith(L, current, typeArg, data, tableArg, CalledFromLua(current.index));
}

int LoadData(lua_State* L, std::string_view data) {
  return Guarded(L, [L, data] {
    CurrentState current(L);
    current.schema.reset();
    const LoadResult result = LoadDescriptorSet(data, current.state.MutableSchema());
    if (result.ok) current.state.PublishGlobal();
    lua_pushboolean(L, result.ok);
    lua_pushinteger(L, static_cast<lua_Integer>(result.position));
    return 2;
  });
}

}  // namespace ashen::pb

extern "C" int luaopen_pb(lua_State* L) {
  luaL_newlibtable(L, ashen::pb::kFunctions);
  ashen::pb::PushStateHolder(L);
  luaL_setfuncs(L, ashen::pb::kFunctions, 1);
  return 1;
}
