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

// Walks Lua tables by a schema type and appends their wire bytes to a buffer. EncodeMessage goes
// through EncodeBody to the fields, EncodeField starts at a single one; EncodeFieldAt then writes
// the tag and WriteValue the value, coming back to EncodeBody through EncodeNested for
// sub-messages. Lengths are not computed ahead: a placeholder byte is appended and patched once
// the content is written. Values read from tables may stay on the Lua stack until an enclosing
// loop or EncodeField drops them, so code here works with fixed indices and reports its pushes and
// pops to stack_.
MessageEncoder::MessageEncoder(lua_State* state, const PbState& pbState, int stateIndex, Buffer& out, int top,
                               int limit)
    : L(state), state_(pbState), stack_(state, top, limit), out_(out) {
  stack_.Reserve(3);
  lua_getiuservalue(L, stateIndex, kFieldNames);
  names_ = stack_.Pushed();
  lua_getiuservalue(L, stateIndex, kTypeCaches);
  caches_ = stack_.Pushed();
  // Without encode hooks hooks_ stays 0 and ApplyHook gives values back untouched.
  if (state_.options.encodeHooks) {
    lua_getiuservalue(L, stateIndex, kEncodeHooks);
    hooks_ = stack_.Pushed();
  }
}

void MessageEncoder::EncodeMessage(const Type& type, int index) {
  const int value = ApplyHook(type, index);
  // A hook may return anything, so its result is checked; the value the caller passes must be a
  // table already.
  if (value != index) luaL_checktype(L, value, LUA_TTABLE);
  EncodeBody(type, value, 0);
  // Values read while encoding may still be on the stack; this keeps a slot free for the caller's
  // next push.
  stack_.Reserve(1);
}

void MessageEncoder::EncodeField(const Type& type, const Field& field, int index) {
  const int top = stack_.top();
  EncodeFieldAt(type, field, index, lua_type(L, index), 0);
  stack_.SetTop(top);
}

void MessageEncoder::Fail(const Field& field, int value, const char* expected) {
  luaL_error(L, "%s expected for field '%s', got %s", expected, field.name.c_str(), luaL_typename(L, value));
  // luaL_error does not return, though its type says int. This lets value-returning functions such
  // as CheckBytes end with a call to Fail.
  __builtin_unreachable();
}

int MessageEncoder::ApplyHook(const Type& type, int value) {
  if (hooks_ == 0) return value;
  stack_.Reserve(2);
  lua_pushlstring(L, type.name.data(), type.name.size());
  // This slot holds the name, then the function found for it, and after the call the hook's
  // result. With the name at 10, the argument is at 11 and the result is at 10 again.
  const int hook = stack_.Pushed();
  if (lua_rawget(L, hooks_) != LUA_TFUNCTION) {
    stack_.SetTop(hook - 1);
    return value;
  }
  lua_pushvalue(L, value);
  stack_.Pushed();
  lua_call(L, 1, 1);
  stack_.Popped(1);
  // nil means that the hook leaves the value alone. Otherwise the result stays on the stack and
  // its index is returned; callers compare it with the index they gave to see whether the type
  // must be read again.
  if (lua_isnil(L, hook)) {
    stack_.SetTop(hook - 1);
    return value;
  }
  return hook;
}

void MessageEncoder::EncodeBody(const Type& type, int table, int depth) {
  // The top message has depth 0, so 100 levels of nesting below it pass. A table that contains
  // itself ends here instead of exhausting the C stack.
  if (depth > kMaxDepth) luaL_error(L, "message nested too deeply (a table that contains itself?)");
  // Looking a field up costs one Lua call against about seven per entry of a traversal, so small
  // types are always written in field order (next() has no order to keep); big types, usually
  // sparse, are traversed unless encode_order asks for field order.
  if (state_.options.encodeOrder || type.fields.size() <= kFieldOrderLimit) {
    EncodeInFieldOrder(type, table, depth);
  } else {
    EncodeByTraversal(type, table, depth);
  }
}

void MessageEncoder::EncodeInFieldOrder(const Type& type, int table, int depth) {
  for (const Field& field : type.fields) {
    const int luaType = PushFieldValue(table, field);
    // The value, or nil, is left where it is: popping per field would cost a Lua call, and the
    // stack grows through Reserve when needed.
    if (luaType != LUA_TNIL) EncodeFieldAt(type, field, stack_.top(), luaType, depth);
  }
}

int MessageEncoder::PushFieldValue(int table, const Field& field) {
  stack_.Reserve(2);  // the name's string is added to the names table on first use
  PushFieldName(L, names_, field);
  // Raw access, so defaults that a metatable serves are not written as if they were set. The
  // result takes the name's slot.
  const int luaType = lua_rawget(L, table);
  stack_.Pushed();
  return luaType;
}

void MessageEncoder::EncodeByTraversal(const Type& type, int table, int depth) {
  stack_.Reserve(4);  // the cache (built with up to three more values), the key, next()'s value
  PushTypeCache(L, caches_, type);
  const int names = stack_.Pushed();
  lua_pushnil(L);
  const int key = stack_.Pushed();
  while (lua_next(L, table) != 0) {
    const int value = stack_.Pushed();
    // Only the cache's field names map to numbers, so other keys need no test of their own.
    stack_.Reserve(1);
    // The lookup replaces its key, and lua_next needs the original to go on, so a copy is looked
    // up. With names at 20, the key is at 21, the value at 22 and the lookup at 23.
    lua_pushvalue(L, key);
    stack_.Pushed();
    if (lua_rawget(L, names) == LUA_TNUMBER) {
      // The cache counts fields from 1, as Lua does.
      const auto index = static_cast<std::size_t>(lua_tointegerx(L, value + 1, nullptr));
      EncodeFieldAt(type, type.fields[index - 1], value, lua_type(L, value), depth);
    }
    // Drops the value, the lookup and what encoding left above them, so that the key is on top for
    // lua_next.
    stack_.SetTop(key);
  }
  // The last lua_next took the key and pushed nothing; stack_ has to be told.
  stack_.Popped(1);
}

void MessageEncoder::EncodeFieldAt(const Type& type, const Field& field, int value, int luaType, int depth) {
  // Groups are left out without an error, whatever the table holds for them.
  if (field.type == FieldType::Group) return;
  if (IsMap(field)) {
    if (luaType != LUA_TTABLE) Fail(field, value, "table");
    EncodeMap(field, value, depth);
    return;
  }
  if (field.repeated) {
    if (luaType != LUA_TTABLE) Fail(field, value, "table");
    EncodeRepeated(field, value, depth);
    return;
  }
  // proto3 leaves out zero values of fields without presence; everything else is written.
  const bool skipZero = type.FillsDefault(field) && !state_.options.encodeDefaults;
  // Whether a value is zero is known once it has been converted, so tag and value are written
  // first and taken back if need be. An int32 field 1 with value 0 becomes 08 00 and is then cut
  // off again.
  const std::size_t mark = out_.size();
  out_.AppendVarint(MakeTag(field.number, WireTypeOf(field.type)));
  // WriteValue has to stand first in the condition, as it does the writing; behind skipZero it
  // would be left out for fields that keep their zeros.
  if (!WriteValue(field, value, luaType, depth) && skipZero) out_.Truncate(mark);
}

// Visits the elements from index 1 to the first nil, so a hole ends the array. visit may leave
// values above its element; nothing may rely on them after it returns, since any round can drop
// them.
template <typename Visit>
void MessageEncoder::ForEachElement(int array, Visit&& visit) {
  // The elements, and what encoding them leaves, are dropped a batch at a time.
  constexpr int kDropEvery = 16;
  const int base = stack_.top();
  for (lua_Integer i = 1;; ++i) {
    stack_.Reserve(1);
    const int luaType = lua_rawgeti(L, array, i);
    const int element = stack_.Pushed();
    if (luaType == LUA_TNIL) break;
    visit(element, luaType);
    if (stack_.top() - base >= kDropEvery) stack_.SetTop(base);
  }
  // Also drops the nil that ended the loop.
  stack_.SetTop(base);
}

void MessageEncoder::EncodeRepeated(const Field& field, int array, int depth) {
  if (field.packed) {
    const std::size_t mark = out_.size();
    out_.AppendVarint(MakeTag(field.number, WireType::Bytes));
    const std::size_t lengthAt = out_.size();
    // Stands for the length until PatchLength. Field 4 with {1, 2, 3} goes out as 22 03 01 02 03,
    // where 03 is the patched byte.
    out_.AppendByte(0);
    bool empty = true;
    ForEachElement(array, [&](int element, int luaType) {
      // The result is ignored: a zero is an element like the others, and leaving it out would
      // shift those after it.
      WriteValue(field, element, luaType, depth);
      empty = false;
    });
    // An empty packed array leaves no trace, unless defaults are to be encoded; then its tag goes
    // out with a length of zero.
    if (empty && !state_.options.encodeDefaults) {
      out_.Truncate(mark);
      return;
    }
    out_.PatchLength(lengthAt);
    return;
  }
  // The tag is the same for all elements, so it is made once and repeated before each value.
  const std::uint64_t tag = MakeTag(field.number, WireTypeOf(field.type));
  ForEachElement(array, [&](int element, int luaType) {
    out_.AppendVarint(tag);
    WriteValue(field, element, luaType, depth);
  });
}

void MessageEncoder::EncodeMap(const Field& field, int map, int depth) {
  const Type& entry = *field.resolved;
  const Field* keyField = entry.FindField(1);
  const Field* valueField = entry.FindField(2);
  // Tested before anything is appended, and for an empty map too.
  if (keyField == nullptr || valueField == nullptr) luaL_error(L, "map entry type '%s' lacks its key or value", entry.name.c_str());
  const std::uint64_t tag = MakeTag(field.number, WireType::Bytes);
  std::set<std::string> convertedKeys;  // the wire form of the keys that were converted
  stack_.Reserve(2);  // the traversal's key, and the value next() pushes beside it
  lua_pushnil(L);
  const int key = stack_.Pushed();
  while (lua_next(L, map) != 0) {
    const int value = stack_.Pushed();
    // An entry is a small message with the key as field 1 and the value as field 2. In map field 3
    // from string to int32, a = 1 becomes 1A 05 0A 01 61 10 01. Zero keys and values are written
    // as well.
    out_.AppendVarint(tag);
    const std::size_t lengthAt = out_.size();
    out_.AppendByte(0);
    out_.AppendVarint(MakeTag(1, WireTypeOf(keyField->type)));
    const int keyType = lua_type(L, key);
    // A native key is written straight from the traversal's slot, because encoding it does not
    // change it there.
    if (IsNativeKey(*keyField, keyType, key)) {
      WriteValue(*keyField, key, keyType, depth);
    } else {
      // A copy is converted, so that the traversal's key stays as it is.
      stack_.Reserve(1);
      lua_pushvalue(L, key);
      const int copy = stack_.Pushed();
      const std::size_t keyAt = out_.size();
      WriteValue(*keyField, copy, keyType, depth);
      CheckConvertedKey(field, *keyField, map, copy, keyAt, convertedKeys);
    }
    out_.AppendVarint(MakeTag(2, WireTypeOf(valueField->type)));
    WriteValue(*valueField, value, lua_type(L, value), depth);
    out_.PatchLength(lengthAt);
    // Leaves just the key, as lua_next needs it, and drops the copy and lookup of a converted key
    // too.
    stack_.SetTop(key);
  }
  stack_.Popped(1);
}

bool MessageEncoder::IsNativeKey(const Field& keyField, int luaType, int key) const {
  switch (keyField.type) {
    case FieldType::String: case FieldType::Bytes: return luaType == LUA_TSTRING;
    case FieldType::Bool: return luaType == LUA_TBOOLEAN;
    // Lua stores a float key with an integral value as an integer, so a float found here has a
    // fraction and goes the way of converted keys.
    default: return luaType == LUA_TNUMBER && lua_isinteger(L, key) != 0;
  }
}

void MessageEncoder::PushNativeKey(const Field& keyField, int key) {
  switch (keyField.type) {
    case FieldType::String: case FieldType::Bytes:
      lua_pushvalue(L, key);
      // Makes the string that a numeric key is written as, 5 becoming "5", so that the map can be
      // asked for it.
      lua_tolstring(L, -1, nullptr);
      return;
    case FieldType::Bool:
      // Keys that come here are not booleans and cannot be nil, so Lua counts them as true and
      // true is what was written.
      lua_pushboolean(L, 1);
      return;
    default: {
      std::uint64_t bits = 0;
      // The result needs no test: WriteValue has converted the same key already and would have
      // raised an error.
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
  stack_.Reserve(1);
  PushNativeKey(keyField, key);
  stack_.Pushed();
  // The lookup catches {[5] = a, ["5"] = b} with string keys: 5 turns into "5", which the map also
  // holds. The set catches two converted keys that meet, such as "x" and "y" under bool keys, both
  // written as true.
  repeated = lua_rawget(L, map) != LUA_TNIL || repeated;
  if (repeated) luaL_error(L, "two entries for one key in map field '%s'", field.name.c_str());
}

void MessageEncoder::EncodeNested(const Type& type, int value, int luaType, int depth) {
  const int hooked = ApplyHook(type, value);
  // The type that was passed in belongs to the value before the hook.
  if (hooked != value) luaType = lua_type(L, hooked);
  if (luaType != LUA_TTABLE) luaL_error(L, "table expected for message '%s', got %s", type.name.c_str(), luaL_typename(L, hooked));
  const std::size_t lengthAt = out_.size();
  // A message without any set field still gets this byte, so it is written with length 0 and stays
  // present.
  out_.AppendByte(0);
  EncodeBody(type, hooked, depth + 1);
  out_.PatchLength(lengthAt);
}

std::int64_t MessageEncoder::CheckInteger(const Field& field, int value, int luaType) {
  std::uint64_t bits = 0;
  if (!ToIntegerBits(L, value, luaType, bits)) Fail(field, value, "integer");
  // The signed result carries all 64 bits, so unsigned values from 2^63 up come back unchanged
  // when cast to unsigned.
  return static_cast<std::int64_t>(bits);
}

lua_Number MessageEncoder::CheckNumber(const Field& field, int value) {
  int isNumber = 0;
  // isNumber tells a failed conversion from a real 0. Strings that read as numbers are accepted,
  // as in Lua arithmetic.
  const lua_Number number = lua_tonumberx(L, value, &isNumber);
  if (isNumber == 0) Fail(field, value, "number");
  return number;
}

std::string_view MessageEncoder::CheckBytes(const Field& field, int value, int luaType) {
  // Numbers are converted in place, as Lua's own string functions do; callers hand in copies of
  // table keys, never the key slot of a traversal.
  if (luaType == LUA_TSTRING || luaType == LUA_TNUMBER) {
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, value, &length);
    return {bytes, length};
  }
  if (luaType == LUA_TUSERDATA) {
    // The views returned below point into memory that the Lua value owns, so they must be used
    // while it is on the stack; WriteValue appends them at once.
    stack_.Reserve(2);  // what luaL_testudata pushes for a moment
    if (Buffer* buffer = TestBuffer(L, value)) return buffer->view();
    if (Slice* slice = TestSlice(L, value)) return slice->remaining();
  }
  Fail(field, value, "string");
}

std::int32_t MessageEncoder::CheckEnum(const Field& field, int value, int luaType) {
  // A string is first taken as a value name of the enum. If the cache has no number for it, it
  // goes on to the integer conversion, and gets its own error message if that fails too.
  if (luaType == LUA_TSTRING && field.resolved != nullptr) {
    stack_.Reserve(4);  // the cache (built with up to three more values) and the name's number
    PushTypeCache(L, caches_, *field.resolved);
    const int cache = stack_.Pushed();
    lua_pushvalue(L, value);
    const int number = stack_.Pushed();
    if (lua_rawget(L, cache) == LUA_TNUMBER) return static_cast<std::int32_t>(lua_tointegerx(L, number, nullptr));
  }
  std::uint64_t bits = 0;
  if (!ToIntegerBits(L, value, luaType, bits)) {
    if (luaType == LUA_TSTRING) {
      luaL_error(L, "can not encode unknown enum '%s' at field '%s'", lua_tostring(L, value), field.name.c_str());
    }
    Fail(field, value, "enum name or number");
  }
  return static_cast<std::int32_t>(bits);
}

bool MessageEncoder::WriteValue(const Field& field, int value, int luaType, int depth) {
  switch (field.type) {
    case FieldType::Double: {
      const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(CheckNumber(field, value)));
      out_.AppendFixed64(bits);
      // The bits are compared, not the number: -0.0 has its sign bit set, so it counts as a value
      // and is written.
      return bits != 0;
    }
    case FieldType::Float: {
      const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(CheckNumber(field, value)));
      out_.AppendFixed32(bits);
      // Tested after narrowing, so 1e-60, too small for a float, counts as zero.
      return bits != 0;
    }
    case FieldType::Int64: case FieldType::UInt64: case FieldType::Int32: {
      const std::int64_t v = CheckInteger(field, value, luaType);
      // int32 is sign-extended on the wire, as every protobuf writer does.
      const auto wire = field.type == FieldType::Int32 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)))
                                                       : static_cast<std::uint64_t>(v);
      // -1 becomes 2^64 - 1 for int32 too, a varint of ten bytes.
      out_.AppendVarint(wire);
      return wire != 0;
    }
    case FieldType::UInt32: {
      const auto v = static_cast<std::uint32_t>(CheckInteger(field, value, luaType));
      // Not sign-extended, unlike int32: -1 is cut to 4294967295 and takes five bytes.
      out_.AppendVarint(v);
      return v != 0;
    }
    case FieldType::SInt32: {
      const auto v = static_cast<std::int32_t>(CheckInteger(field, value, luaType));
      // ZigZag keeps small negative numbers short: -1 is written as 1, in one byte.
      out_.AppendVarint(ZigZagEncode32(v));
      return v != 0;
    }
    case FieldType::SInt64: {
      const std::int64_t v = CheckInteger(field, value, luaType);
      out_.AppendVarint(ZigZagEncode(v));
      return v != 0;
    }
    case FieldType::Fixed32: case FieldType::SFixed32: {
      const auto v = static_cast<std::uint32_t>(CheckInteger(field, value, luaType));
      out_.AppendFixed32(v);
      return v != 0;
    }
    case FieldType::Fixed64: case FieldType::SFixed64: {
      const auto v = static_cast<std::uint64_t>(CheckInteger(field, value, luaType));
      out_.AppendFixed64(v);
      return v != 0;
    }
    case FieldType::Bool: {
      // Goes by Lua's truth rules, so the number 0 and the empty string are true.
      const bool v = lua_toboolean(L, value) != 0;
      out_.AppendByte(v ? 1 : 0);
      return v;
    }
    case FieldType::String: case FieldType::Bytes: {
      const std::string_view bytes = CheckBytes(field, value, luaType);
      out_.AppendBytesField(bytes);
      return !bytes.empty();
    }
    case FieldType::Enum: {
      // The hook comes before the name lookup, so it may return a name or a number.
      const int hooked = field.resolved != nullptr ? ApplyHook(*field.resolved, value) : value;
      const std::int32_t v = CheckEnum(field, hooked, hooked == value ? luaType : lua_type(L, hooked));
      // Negative enum values are sign-extended like int32 and take ten bytes.
      out_.AppendVarint(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
      return v != 0;
    }
    case FieldType::Message:
      if (field.resolved == nullptr) luaL_error(L, "type '%s' of field '%s' is not loaded", field.typeName.c_str(), field.name.c_str());
      EncodeNested(*field.resolved, value, luaType, depth);
      // A message counts as present even when it is empty, so its tag is not taken back.
      return true;
    case FieldType::Group:
      break;
  }
  return true;
}

}  // namespace ashen::pb
