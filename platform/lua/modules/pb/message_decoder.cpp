// Wire bytes to Lua tables.
#include "platform/lua/modules/pb/message_decoder.h"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/lua/modules/pb/lua_integer.h"

namespace ashen::pb {
namespace {

// Nesting deeper than this is refused, which bounds both the C stack and the Lua stack.
constexpr int kMaxDepth = 100;

// Pushes the name of field `index` when `table` holds nothing under it yet; pushes nothing and
// gives false when the decoded message set it.
bool PushNameIfUnset(lua_State* L, int table, int names, std::size_t index) {
  lua_rawgeti(L, names, static_cast<lua_Integer>(index + 1));
  lua_pushvalue(L, -1);
  if (lua_rawget(L, table) != LUA_TNIL) {
    lua_pop(L, 2);
    return false;
  }
  lua_pop(L, 1);
  return true;
}

}  // namespace

void MessageDecoder::PushNewTable(lua_State* L, const Type* type) {
  // Sized for every field up front: proto3 tables get them all, and growing a table step by
  // step costs a reallocation and rehash each time.
  constexpr std::size_t kMaxPresize = 32;
  const std::size_t fields = type == nullptr ? 0 : std::min(type->fields.size() + type->oneofs.size(), kMaxPresize);
  lua_createtable(L, 0, static_cast<int>(fields));
}

MessageDecoder::MessageDecoder(lua_State* state, const PbState& pbState, int stateIndex)
    : L(state), state_(pbState) {
  lua_getiuservalue(L, stateIndex, kTypeCaches);
  caches_ = lua_gettop(L);
  lua_getiuservalue(L, stateIndex, kContainerMetatables);
  const int metatables = lua_gettop(L);
  lua_rawgeti(L, metatables, kArrayMetatable);
  arrayMetatable_ = lua_gettop(L);
  lua_rawgeti(L, metatables, kMapMetatable);
  mapMetatable_ = lua_gettop(L);
  if (state_.options.decodeHooks) {
    lua_getiuservalue(L, stateIndex, kDecodeHooks);
    hooks_ = lua_gettop(L);
  }
}

void MessageDecoder::DecodeTop(const Type& type, WireReader reader, bool runHook) {
  DecodeInto(type, reader, lua_gettop(L), 0);
  if (runHook) RunHook(type);
}

void MessageDecoder::ExpectWire(const Field& field, WireType expected, WireType got, const WireReader& reader) const {
  if (expected == got) return;
  throw WireError(reader.Offset(), "type mismatch for field '" + field.name + "' at offset " +
                                       std::to_string(reader.Offset()) + ", " + WireTypeName(expected) +
                                       " expected for type " + FieldTypeName(field.type) + ", got " +
                                       WireTypeName(got));
}

const Type& MessageDecoder::MessageTypeOf(const Field& field, const WireReader& reader) const {
  if (field.resolved == nullptr) {
    throw WireError(reader.Offset(), "type '" + field.typeName + "' of field '" + field.name + "' is not loaded");
  }
  return *field.resolved;
}

void MessageDecoder::DecodeInto(const Type& type, WireReader& reader, int table, int depth) {
  if (depth > kMaxDepth) throw WireError(reader.Offset(), "message nested too deeply");
  luaL_checkstack(L, 8, "message nested too deeply");
  PushTypeCache(L, caches_, type);
  Frame frame{type, table, lua_gettop(L)};
  while (!reader.AtEnd()) {
    const WireTag tag = reader.ReadTag();
    const Field* field = type.FindField(tag.number);
    if (field == nullptr || field->type == FieldType::Group) {
      reader.SkipValue(tag.type, tag.number);
      continue;
    }
    DecodeField(frame, *field, tag.type, reader, depth);
  }
  lua_settop(L, frame.names);
  FinishMessage(frame, depth);
  lua_pop(L, 1);
}

void MessageDecoder::DecodeField(Frame& frame, const Field& field, WireType wire, WireReader& reader, int depth) {
  const std::size_t index = frame.type.IndexOf(field);
  if (IsMap(field)) {
    ExpectWire(field, WireType::Bytes, wire, reader);
    PushContainer(frame.table, frame.names, index, mapMetatable_);
    DecodeMapEntry(field, reader, lua_gettop(L), depth);
    lua_pop(L, 1);
    return;
  }
  if (field.repeated) {
    // Elements of one field usually arrive together; the array stays open for the next one.
    if (frame.openArray != &field) {
      lua_settop(L, frame.names);
      PushContainer(frame.table, frame.names, index, arrayMetatable_);
      frame.openArray = &field;
      frame.arrayLength = static_cast<lua_Integer>(lua_rawlen(L, -1));
    }
    DecodeRepeated(field, wire, reader, frame.names + 1, frame.arrayLength, depth);
    return;
  }
  ExpectWire(field, WireTypeOf(field.type), wire, reader);
  if (index < 64) frame.seen |= std::uint64_t{1} << index;
  lua_rawgeti(L, frame.names, static_cast<lua_Integer>(index + 1));
  if (IsMessage(field)) {
    // A message field seen again merges into the value already decoded, as protobuf does.
    lua_pushvalue(L, -1);
    if (lua_rawget(L, frame.table) != LUA_TTABLE) {
      lua_pop(L, 1);
      PushNewTable(L, field.resolved);
    }
    DecodeSubMessage(field, reader, depth);
  } else {
    PushScalar(field, reader);
  }
  lua_rawset(L, frame.table);
  if (field.oneofIndex >= 0 && !frame.type.oneofs[static_cast<std::size_t>(field.oneofIndex)].synthetic) {
    lua_rawgeti(L, frame.names, -1 - field.oneofIndex);
    lua_rawgeti(L, frame.names, static_cast<lua_Integer>(index + 1));
    lua_rawset(L, frame.table);
  }
}

void MessageDecoder::DecodeRepeated(const Field& field, WireType wire, WireReader& reader, int container,
                                    lua_Integer& count, int depth) {
  if (wire == WireType::Bytes && IsPackable(field.type)) {
    WireReader packed = reader.Nested(reader.ReadBytes());
    while (!packed.AtEnd()) {
      PushValue(field, packed, depth);
      lua_rawseti(L, container, ++count);
    }
    return;
  }
  ExpectWire(field, WireTypeOf(field.type), wire, reader);
  PushValue(field, reader, depth);
  lua_rawseti(L, container, ++count);
}

void MessageDecoder::DecodeMapEntry(const Field& field, WireReader& reader, int map, int depth) {
  const Type& entry = *field.resolved;
  const Field* keyField = entry.FindField(1);
  const Field* valueField = entry.FindField(2);
  WireReader fields = reader.Nested(reader.ReadBytes());
  lua_pushnil(L);
  lua_pushnil(L);
  const int key = lua_gettop(L) - 1;
  const int value = key + 1;
  while (!fields.AtEnd()) {
    const WireTag tag = fields.ReadTag();
    const Field* target = tag.number == 1 ? keyField : tag.number == 2 ? valueField : nullptr;
    if (target == nullptr) {
      fields.SkipValue(tag.type, tag.number);
      continue;
    }
    ExpectWire(*target, WireTypeOf(target->type), tag.type, fields);
    if (IsMessage(*target) && tag.number == 2 && lua_istable(L, value)) {
      lua_pushvalue(L, value);
      DecodeSubMessage(*target, fields, depth);
    } else {
      PushValue(*target, fields, depth);
    }
    lua_replace(L, tag.number == 1 ? key : value);
  }
  if (keyField == nullptr || valueField == nullptr) {
    lua_pop(L, 2);
    return;
  }
  if (lua_isnil(L, key)) {
    PushDefaultValue(*keyField, depth);
    lua_replace(L, key);
  }
  if (lua_isnil(L, value)) {
    PushDefaultValue(*valueField, depth);
    lua_replace(L, value);
  }
  lua_rawset(L, map);
}

void MessageDecoder::PushDefaultValue(const Field& field, int depth) {
  if (IsMessage(field)) {
    PushNewTable(L, field.resolved);
    if (field.resolved != nullptr) {
      WireReader empty(nullptr, 0);
      DecodeInto(*field.resolved, empty, lua_gettop(L), depth + 1);
    }
  } else if (!PushFieldDefault(L, state_, field, true)) {
    lua_pushnil(L);
  }
}

void MessageDecoder::PushValue(const Field& field, WireReader& reader, int depth) {
  if (IsMessage(field)) {
    PushNewTable(L, field.resolved);
    DecodeSubMessage(field, reader, depth);
  } else {
    PushScalar(field, reader);
  }
}

void MessageDecoder::DecodeSubMessage(const Field& field, WireReader& reader, int depth) {
  const Type& type = MessageTypeOf(field, reader);
  WireReader nested = reader.Nested(reader.ReadBytes());
  DecodeInto(type, nested, lua_gettop(L), depth + 1);
  RunHook(type);
}

void MessageDecoder::PushScalar(const Field& field, WireReader& reader) {
  const Int64Mode mode = state_.options.int64Mode;
  switch (field.type) {
    case FieldType::Double: lua_pushnumber(L, std::bit_cast<double>(reader.ReadFixed64())); return;
    case FieldType::Float: lua_pushnumber(L, static_cast<lua_Number>(std::bit_cast<float>(reader.ReadFixed32()))); return;
    case FieldType::Int64: PushInt64(L, static_cast<std::int64_t>(reader.ReadVarint()), mode); return;
    case FieldType::UInt64: PushUInt64(L, reader.ReadVarint(), mode); return;
    case FieldType::Int32: lua_pushinteger(L, static_cast<std::int32_t>(reader.ReadVarint())); return;
    case FieldType::Fixed64: PushUInt64(L, reader.ReadFixed64(), mode); return;
    case FieldType::Fixed32: lua_pushinteger(L, reader.ReadFixed32()); return;
    case FieldType::Bool: lua_pushboolean(L, reader.ReadVarint() != 0); return;
    case FieldType::String: case FieldType::Bytes: {
      const std::string_view bytes = reader.ReadBytes();
      lua_pushlstring(L, bytes.data(), bytes.size());
      return;
    }
    case FieldType::UInt32: lua_pushinteger(L, static_cast<std::uint32_t>(reader.ReadVarint())); return;
    case FieldType::Enum: PushEnum(field, static_cast<std::int32_t>(reader.ReadVarint())); return;
    case FieldType::SFixed32: lua_pushinteger(L, static_cast<std::int32_t>(reader.ReadFixed32())); return;
    case FieldType::SFixed64: PushInt64(L, static_cast<std::int64_t>(reader.ReadFixed64()), mode); return;
    case FieldType::SInt32: lua_pushinteger(L, ZigZagDecode32(static_cast<std::uint32_t>(reader.ReadVarint()))); return;
    case FieldType::SInt64: PushInt64(L, ZigZagDecode(reader.ReadVarint()), mode); return;
    case FieldType::Message: case FieldType::Group: break;
  }
  lua_pushnil(L);
}

void MessageDecoder::PushEnum(const Field& field, std::int32_t number) {
  const Type* enumType = field.resolved;
  if (state_.options.enumAsValue || enumType == nullptr) {
    lua_pushinteger(L, number);
  } else {
    PushTypeCache(L, caches_, *enumType);
    if (lua_rawgeti(L, -1, number) == LUA_TSTRING) {
      lua_remove(L, -2);
    } else {
      // A value the schema does not name stays a number.
      lua_pop(L, 2);
      lua_pushinteger(L, number);
    }
  }
  if (enumType != nullptr) RunHook(*enumType);
}

void MessageDecoder::PushContainer(int table, int names, std::size_t fieldIndex, int metatable) {
  lua_rawgeti(L, names, static_cast<lua_Integer>(fieldIndex + 1));
  lua_pushvalue(L, -1);
  if (lua_rawget(L, table) == LUA_TTABLE) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushvalue(L, metatable);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_insert(L, -3);
  lua_rawset(L, table);
}

void MessageDecoder::FinishMessage(const Frame& frame, int depth) {
  const Type& type = frame.type;
  const int table = frame.table;
  const int names = frame.names;
  DefaultsMode mode = state_.options.defaults;
  if (mode == DefaultsMode::Auto) mode = type.proto3 ? DefaultsMode::Copy : DefaultsMode::None;
  if (mode == DefaultsMode::Copy) {
    CopyDefaults(type, table, names, frame.seen);
  } else if (mode == DefaultsMode::Metatable) {
    PushDefaultsTable(L, state_, caches_, type);
    lua_setmetatable(L, table);
  }
  // Defaults served by the metatable still put real empty arrays into proto3 messages.
  const bool fillsArrays = mode == DefaultsMode::Copy || (mode == DefaultsMode::Metatable && type.proto3);
  if (fillsArrays || state_.options.decodeDefaultArray) FillContainers(type, table, names);
  if (state_.options.decodeDefaultMessage) FillMessages(type, table, names, depth);
}

void MessageDecoder::CopyDefaults(const Type& type, int table, int names, std::uint64_t seen) {
  if (type.SawAllDefaultable(seen)) return;
  PushDefaultsTable(L, state_, caches_, type);
  const int defaults = lua_gettop(L);
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const Field& field = type.fields[i];
    if (field.repeated || field.oneofIndex >= 0 || IsMessage(field)) continue;
    if (i < 64 && (seen >> i & 1) != 0) continue;
    if (!PushNameIfUnset(L, table, names, i)) continue;
    lua_pushvalue(L, -1);
    if (lua_rawget(L, defaults) == LUA_TNIL) {
      lua_pop(L, 2);
      continue;
    }
    lua_rawset(L, table);
  }
  lua_pop(L, 1);
}

void MessageDecoder::FillContainers(const Type& type, int table, int names) {
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const Field& field = type.fields[i];
    if (!field.repeated) continue;
    PushContainer(table, names, i, IsMap(field) ? mapMetatable_ : arrayMetatable_);
    lua_pop(L, 1);
  }
}

void MessageDecoder::FillMessages(const Type& type, int table, int names, int depth) {
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const Field& field = type.fields[i];
    if (field.repeated || !IsMessage(field) || field.oneofIndex >= 0 || field.resolved == nullptr) continue;
    // A type that contains itself gets one level of defaults, not an endless chain.
    if (std::find(fillChain_.begin(), fillChain_.end(), field.resolved) != fillChain_.end()) continue;
    if (!PushNameIfUnset(L, table, names, i)) continue;
    fillChain_.push_back(&type);
    PushDefaultValue(field, depth);
    fillChain_.pop_back();
    lua_rawset(L, table);
  }
}

void MessageDecoder::RunHook(const Type& type) {
  if (hooks_ == 0) return;
  lua_pushlstring(L, type.name.data(), type.name.size());
  if (lua_rawget(L, hooks_) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return;
  }
  lua_pushvalue(L, -2);
  lua_call(L, 1, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
  } else {
    lua_replace(L, -2);
  }
}

}  // namespace ashen::pb
