// Lua tables to wire bytes.
#include "platform/lua/modules/pb/message_encoder.h"

#include <bit>
#include <set>
#include <string>

#include "platform/lua/modules/pb/lua_integer.h"
#include "platform/lua/modules/pb/lua_objects.h"

namespace ashen::pb {
namespace {

// Tables nested deeper than this (a cycle, in practice) are refused.
constexpr int kMaxDepth = 100;
// Types with at most this many fields are encoded by looking their fields up.
constexpr std::size_t kFieldOrderLimit = 16;

}  // namespace

MessageEncoder::MessageEncoder(lua_State* state, const PbState& pbState, int stateIndex, Buffer& out)
    : L(state), state_(pbState), out_(out) {
  lua_getiuservalue(L, stateIndex, kTypeCaches);
  caches_ = lua_gettop(L);
  if (state_.options.encodeHooks) {
    lua_getiuservalue(L, stateIndex, kEncodeHooks);
    hooks_ = lua_gettop(L);
  }
}

void MessageEncoder::EncodeMessage(const Type& type, int index) {
  const int value = ApplyHook(type, lua_absindex(L, index));
  luaL_checktype(L, value, LUA_TTABLE);
  EncodeBody(type, value, 0);
}

void MessageEncoder::EncodeField(const Type& type, const Field& field, int index) {
  EncodeFieldAt(type, field, lua_absindex(L, index), 0);
}

void MessageEncoder::Fail(const Field& field, int value, const char* expected) {
  luaL_error(L, "%s expected for field '%s', got %s", expected, field.name.c_str(), luaL_typename(L, value));
  __builtin_unreachable();
}

int MessageEncoder::ApplyHook(const Type& type, int value) {
  if (hooks_ == 0) return value;
  lua_pushlstring(L, type.name.data(), type.name.size());
  if (lua_rawget(L, hooks_) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return value;
  }
  lua_pushvalue(L, value);
  lua_call(L, 1, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return value;
  }
  return lua_gettop(L);
}

void MessageEncoder::EncodeBody(const Type& type, int table, int depth) {
  if (depth > kMaxDepth) luaL_error(L, "message nested too deeply (a table that contains itself?)");
  luaL_checkstack(L, 8, "message nested too deeply");
  const int top = lua_gettop(L);
  PushTypeCache(L, caches_, type);
  const int names = top + 1;
  // Looking each field up costs two table reads against about seven Lua calls per entry of a
  // traversal, so small types are always written in field order (next() has no order to keep);
  // big types, usually sparse, are traversed unless encode_order asks for field order.
  if (state_.options.encodeOrder || type.fields.size() <= kFieldOrderLimit) {
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
      lua_rawgeti(L, names, static_cast<lua_Integer>(i + 1));
      if (lua_rawget(L, table) != LUA_TNIL) EncodeFieldAt(type, type.fields[i], lua_gettop(L), depth);
      lua_settop(L, names);
    }
  } else {
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
      // key at -2, value at -1
      if (lua_type(L, -2) == LUA_TSTRING) {
        lua_pushvalue(L, -2);
        if (lua_rawget(L, names) == LUA_TNUMBER) {
          const auto index = static_cast<std::size_t>(lua_tointeger(L, -1));
          lua_pop(L, 1);
          EncodeFieldAt(type, type.fields[index - 1], lua_gettop(L), depth);
        }
      }
      lua_settop(L, names + 1);
    }
  }
  lua_settop(L, top);
}

void MessageEncoder::EncodeFieldAt(const Type& type, const Field& field, int value, int depth) {
  if (field.type == FieldType::Group) return;
  if (IsMap(field)) {
    if (!lua_istable(L, value)) Fail(field, value, "table");
    EncodeMap(field, value, depth);
    return;
  }
  if (field.repeated) {
    if (!lua_istable(L, value)) Fail(field, value, "table");
    EncodeRepeated(field, value, depth);
    return;
  }
  // proto3 leaves out zero values of fields without presence; everything else is written.
  const bool skipZero = type.FillsDefault(field) && !state_.options.encodeDefaults;
  const std::size_t mark = out_.size();
  out_.AppendVarint(MakeTag(field.number, WireTypeOf(field.type)));
  if (!WriteValue(field, value, depth) && skipZero) out_.Truncate(mark);
}

void MessageEncoder::EncodeRepeated(const Field& field, int array, int depth) {
  if (field.packed) {
    const std::size_t mark = out_.size();
    out_.AppendVarint(MakeTag(field.number, WireType::Bytes));
    const std::size_t lengthAt = out_.size();
    out_.AppendByte(0);
    lua_Integer i = 1;
    for (; lua_rawgeti(L, array, i) != LUA_TNIL; ++i) {
      WriteValue(field, lua_gettop(L), depth);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (i == 1 && !state_.options.encodeDefaults) {
      out_.Truncate(mark);
      return;
    }
    out_.PatchLength(lengthAt);
    return;
  }
  const std::uint64_t tag = MakeTag(field.number, WireTypeOf(field.type));
  for (lua_Integer i = 1; lua_rawgeti(L, array, i) != LUA_TNIL; ++i) {
    out_.AppendVarint(tag);
    WriteValue(field, lua_gettop(L), depth);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

void MessageEncoder::EncodeMap(const Field& field, int map, int depth) {
  const Type& entry = *field.resolved;
  const Field* keyField = entry.FindField(1);
  const Field* valueField = entry.FindField(2);
  if (keyField == nullptr || valueField == nullptr) luaL_error(L, "map entry type '%s' lacks its key or value", entry.name.c_str());
  const std::uint64_t tag = MakeTag(field.number, WireType::Bytes);
  std::set<std::string> convertedKeys;  // the wire form of the keys that were converted
  lua_pushnil(L);
  while (lua_next(L, map) != 0) {
    out_.AppendVarint(tag);
    const std::size_t lengthAt = out_.size();
    out_.AppendByte(0);
    // The key is copied so that converting it cannot disturb the traversal.
    lua_pushvalue(L, -2);
    const int key = lua_gettop(L);
    out_.AppendVarint(MakeTag(1, WireTypeOf(keyField->type)));
    const std::size_t keyAt = out_.size();
    const bool native = IsNativeKey(*keyField, key);
    WriteValue(*keyField, key, depth);
    if (!native) CheckConvertedKey(field, *keyField, map, key, keyAt, convertedKeys);
    lua_pop(L, 1);
    out_.AppendVarint(MakeTag(2, WireTypeOf(valueField->type)));
    WriteValue(*valueField, lua_gettop(L), depth);
    out_.PatchLength(lengthAt);
    lua_pop(L, 1);
  }
}

bool MessageEncoder::IsNativeKey(const Field& keyField, int key) const {
  switch (keyField.type) {
    case FieldType::String: case FieldType::Bytes: return lua_type(L, key) == LUA_TSTRING;
    case FieldType::Bool: return lua_type(L, key) == LUA_TBOOLEAN;
    default: return lua_isinteger(L, key) != 0;
  }
}

void MessageEncoder::PushNativeKey(const Field& keyField, int key) {
  switch (keyField.type) {
    case FieldType::String: case FieldType::Bytes:
      lua_pushvalue(L, key);
      lua_tolstring(L, -1, nullptr);
      return;
    case FieldType::Bool:
      lua_pushboolean(L, 1);
      return;
    default: {
      std::uint64_t bits = 0;
      ToIntegerBits(L, key, bits);
      lua_pushinteger(L, static_cast<lua_Integer>(bits));
    }
  }
}

void MessageEncoder::CheckConvertedKey(const Field& field, const Field& keyField, int map, int key, std::size_t keyAt,
                                       std::set<std::string>& convertedKeys) {
  // Native keys of a Lua table never repeat; a converted one may repeat another converted one,
  // or the native key it was converted to.
  bool repeated = !convertedKeys.emplace(out_.data() + keyAt, out_.size() - keyAt).second;
  PushNativeKey(keyField, key);
  repeated = lua_rawget(L, map) != LUA_TNIL || repeated;
  lua_pop(L, 1);
  if (repeated) luaL_error(L, "two entries for one key in map field '%s'", field.name.c_str());
}

void MessageEncoder::EncodeNested(const Type& type, int value, int depth) {
  value = ApplyHook(type, value);
  if (!lua_istable(L, value)) luaL_error(L, "table expected for message '%s', got %s", type.name.c_str(), luaL_typename(L, value));
  const std::size_t lengthAt = out_.size();
  out_.AppendByte(0);
  EncodeBody(type, value, depth + 1);
  out_.PatchLength(lengthAt);
}

std::int64_t MessageEncoder::CheckInteger(const Field& field, int value) {
  std::uint64_t bits = 0;
  if (!ToIntegerBits(L, value, bits)) Fail(field, value, "integer");
  return static_cast<std::int64_t>(bits);
}

lua_Number MessageEncoder::CheckNumber(const Field& field, int value) {
  int isNumber = 0;
  const lua_Number number = lua_tonumberx(L, value, &isNumber);
  if (isNumber == 0) Fail(field, value, "number");
  return number;
}

std::string_view MessageEncoder::CheckBytes(const Field& field, int value) {
  // Numbers are converted in place, as Lua's own string functions do; callers hand in copies of
  // table keys, never the key slot of a traversal.
  const int type = lua_type(L, value);
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, value, &length);
    return {bytes, length};
  }
  if (Buffer* buffer = TestBuffer(L, value)) return buffer->view();
  if (Slice* slice = TestSlice(L, value)) return slice->remaining();
  Fail(field, value, "string");
}

std::int32_t MessageEncoder::CheckEnum(const Field& field, int value) {
  if (lua_type(L, value) == LUA_TSTRING && field.resolved != nullptr) {
    PushTypeCache(L, caches_, *field.resolved);
    lua_pushvalue(L, value);
    const bool known = lua_rawget(L, -2) == LUA_TNUMBER;
    const auto number = static_cast<std::int32_t>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    if (known) return number;
  }
  std::uint64_t bits = 0;
  if (!ToIntegerBits(L, value, bits)) {
    if (lua_type(L, value) == LUA_TSTRING) {
      luaL_error(L, "can not encode unknown enum '%s' at field '%s'", lua_tostring(L, value), field.name.c_str());
    }
    Fail(field, value, "enum name or number");
  }
  return static_cast<std::int32_t>(bits);
}

bool MessageEncoder::WriteValue(const Field& field, int value, int depth) {
  // Hooks and conversions may push values; the caller's stack is left as it was.
  const int top = lua_gettop(L);
  const bool nonZero = WriteValueAt(field, value, depth);
  lua_settop(L, top);
  return nonZero;
}

bool MessageEncoder::WriteValueAt(const Field& field, int value, int depth) {
  switch (field.type) {
    case FieldType::Double: {
      const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(CheckNumber(field, value)));
      out_.AppendFixed64(bits);
      return bits != 0;
    }
    case FieldType::Float: {
      const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(CheckNumber(field, value)));
      out_.AppendFixed32(bits);
      return bits != 0;
    }
    case FieldType::Int64: case FieldType::UInt64: case FieldType::Int32: {
      const std::int64_t v = CheckInteger(field, value);
      // int32 is sign-extended on the wire, as every protobuf writer does.
      const auto wire = field.type == FieldType::Int32 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)))
                                                       : static_cast<std::uint64_t>(v);
      out_.AppendVarint(wire);
      return wire != 0;
    }
    case FieldType::UInt32: {
      const auto v = static_cast<std::uint32_t>(CheckInteger(field, value));
      out_.AppendVarint(v);
      return v != 0;
    }
    case FieldType::SInt32: {
      const auto v = static_cast<std::int32_t>(CheckInteger(field, value));
      out_.AppendVarint(ZigZagEncode32(v));
      return v != 0;
    }
    case FieldType::SInt64: {
      const std::int64_t v = CheckInteger(field, value);
      out_.AppendVarint(ZigZagEncode(v));
      return v != 0;
    }
    case FieldType::Fixed32: case FieldType::SFixed32: {
      const auto v = static_cast<std::uint32_t>(CheckInteger(field, value));
      out_.AppendFixed32(v);
      return v != 0;
    }
    case FieldType::Fixed64: case FieldType::SFixed64: {
      const auto v = static_cast<std::uint64_t>(CheckInteger(field, value));
      out_.AppendFixed64(v);
      return v != 0;
    }
    case FieldType::Bool: {
      const bool v = lua_toboolean(L, value) != 0;
      out_.AppendByte(v ? 1 : 0);
      return v;
    }
    case FieldType::String: case FieldType::Bytes: {
      const std::string_view bytes = CheckBytes(field, value);
      out_.AppendBytesField(bytes);
      return !bytes.empty();
    }
    case FieldType::Enum: {
      if (field.resolved != nullptr) value = ApplyHook(*field.resolved, value);
      const std::int32_t v = CheckEnum(field, value);
      out_.AppendVarint(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
      return v != 0;
    }
    case FieldType::Message:
      if (field.resolved == nullptr) luaL_error(L, "type '%s' of field '%s' is not loaded", field.typeName.c_str(), field.name.c_str());
      EncodeNested(*field.resolved, value, depth);
      return true;
    case FieldType::Group:
      break;
  }
  return true;
}

}  // namespace ashen::pb
