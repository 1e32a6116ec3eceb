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
// The most values one message's decoding has above its table at a time, besides what its
// sub-messages reserve for themselves.
constexpr int kFrameRoom = 8;

}  // namespace

// Turns protobuf wire bytes into nested Lua tables. Decode supplies the top table and DecodeInto
// fills it tag by tag: DecodeField stores the known fields, FinishMessage then adds the defaults,
// and sub-messages come back to DecodeInto one depth further down. The constructor parks the
// names, caches and (if enabled) hooks tables on the Lua stack, and they must stay there below all
// later work for as long as the decoder is used. Frames address their values by indices counted
// from their table, so a helper that leaves one value too many or too few breaks its caller.
MessageDecoder::MessageDecoder(lua_State* state, const PbState& pbState, int stateIndex, int top, int limit)
    : L(state), state_(pbState), stateIndex_(stateIndex), stack_(state, top, limit) {
  stack_.Reserve(3);
  lua_getiuservalue(L, stateIndex, kFieldNames);
  names_ = stack_.Pushed();
  lua_getiuservalue(L, stateIndex, kTypeCaches);
  caches_ = stack_.Pushed();
  // With hooks off hooks_ stays 0, which is no stack index, and RunHook takes that as its sign to
  // do nothing.
  if (state_.options.decodeHooks) {
    lua_getiuservalue(L, stateIndex, kDecodeHooks);
    hooks_ = stack_.Pushed();
  }
}

void MessageDecoder::PushNewTable(const Type* type) {
  // Sized for every field up front: proto3 tables get them all, and growing a table step by
  // step costs a reallocation and rehash each time.
  constexpr std::size_t kMaxPresize = 32;
  // A oneof adds a slot for the key that tells which member is set, so 5 fields and 1 oneof ask
  // for 6 slots. A type with 200 fields asks for 32 and grows from there if the data needs it.
  const std::size_t fields = type == nullptr ? 0 : std::min(type->fields.size() + type->oneofs.size(), kMaxPresize);
  lua_createtable(L, 0, static_cast<int>(fields));
}

void MessageDecoder::Decode(const Type& type, WireReader reader, int into, bool runHook) {
  stack_.Reserve(1);
  // The caller's table is pushed again so that the result ends up on top in both cases. It is not
  // fresh: it may hold values that the frame's `seen` bits know nothing about.
  if (into != 0) {
    lua_pushvalue(L, into);
  } else {
    PushNewTable(&type);
  }
  DecodeInto(type, reader, stack_.Pushed(), into == 0, 0);
  // The hook gets the table after its defaults are in, and its result takes the table's place on
  // top.
  if (runHook) RunHook(type);
}

// Called after the tag is read and before its value, so the reported offset is where the value
// begins.
void MessageDecoder::ExpectWire(const Field& field, WireType expected, WireType got, const WireReader& reader) const {
  if (expected == got) return;
  throw WireError(reader.Offset(), "type mismatch for field '" + field.name + "' at offset " +
                                       std::to_string(reader.Offset()) + ", " + WireTypeName(expected) +
                                       " expected for type " + FieldTypeName(field.type) + ", got " +
                                       WireTypeName(got));
}

const Type& MessageDecoder::MessageTypeOf(const Field& field, const WireReader& reader) const {
  // Tested when a value of the field arrives, so a schema with an unloaded type still decodes
  // messages that leave the field out.
  if (field.resolved == nullptr) {
    throw WireError(reader.Offset(), "type '" + field.typeName + "' of field '" + field.name + "' is not loaded");
  }
  return *field.resolved;
}

void MessageDecoder::DecodeInto(const Type& type, WireReader& reader, int table, bool fresh, int depth) {
  // The top message has depth 0, so 100 levels below it pass and the next one throws.
  if (depth > kMaxDepth) throw WireError(reader.Offset(), "message nested too deeply");
  // The table must be on top of the stack here. Sub-messages move the top that stack_ knows, so
  // each frame states it anew from its own table.
  stack_.ReserveAbove(table, kFrameRoom);
  Frame frame{type, table, fresh};
  while (!reader.AtEnd()) {
    const WireTag tag = reader.ReadTag();
    const Field* field = type.FindField(tag.number);
    // A group ends at an end tag with its own field number, so skipping needs the number as well
    // as the wire type.
    if (field == nullptr || field->type == FieldType::Group) {
      reader.SkipValue(tag.type, tag.number);
      continue;
    }
    DecodeField(frame, *field, tag.type, reader, depth);
  }
  // CopyDefaults uses table + 1 for its own work, so the open array has to leave that slot before
  // FinishMessage runs.
  if (frame.openArray != nullptr) {
    lua_settop(L, table);
    frame.openArray = nullptr;
  }
  FinishMessage(frame, depth);
}

void MessageDecoder::DecodeField(Frame& frame, const Field& field, WireType wire, WireReader& reader, int depth) {
  const std::size_t index = frame.type.IndexOf(field);
  if (IsMap(field)) {
    ExpectWire(field, WireType::Bytes, wire, reader);
    // The map goes above an open array and leaves that array open. With the table at 5 and an
    // array at 6, the map is at 7, its key and value slots are 8 and 9, and the final settop goes
    // back to 6.
    const int map = frame.top() + 1;
    PushContainer(frame, index, kMapMetatable);
    DecodeMapEntry(field, reader, map, depth);
    lua_settop(L, map - 1);
    return;
  }
  if (field.repeated) {
    // Elements of one field usually arrive together; the array stays open for the next one.
    if (frame.openArray != &field) {
      if (frame.openArray != nullptr) lua_settop(L, frame.table);
      frame.openArray = nullptr;
      const bool made = PushContainer(frame, index, kArrayMetatable);
      frame.openArray = &field;
      // An array that exists already is continued, not overwritten: if two elements of a field
      // came before another repeated field, the next one is stored at index 3. The length is then
      // counted in the frame, without asking Lua per element.
      frame.arrayLength = made ? 0 : static_cast<lua_Integer>(lua_rawlen(L, frame.table + 1));
    }
    DecodeRepeated(field, wire, reader, frame.table + 1, frame.arrayLength, depth);
    return;
  }
  ExpectWire(field, WireTypeOf(field.type), wire, reader);
  if (IsMessage(field)) {
    DecodeMessageField(frame, field, reader, depth);
  } else {
    // Name and value go on top of whatever is open, and rawset pops both, so an open array is back
    // on top afterwards. A scalar that occurs twice keeps its last value.
    PushFieldName(L, names_, field);
    PushScalar(field, reader);
    lua_rawset(L, frame.table);
  }
  // Fields from index 64 on have no bit; whether they are set is asked of the table.
  if (index < 64) frame.seen |= std::uint64_t{1} << index;
  // The oneof's own name becomes a key whose value is the name of the member decoded last: member
  // "id" of oneof "kind" gives kind = "id". Synthetic oneofs get no such key.
  if (field.oneofIndex >= 0 && !frame.type.oneofs[static_cast<std::size_t>(field.oneofIndex)].synthetic) {
    const std::string& oneof = frame.type.oneofs[static_cast<std::size_t>(field.oneofIndex)].name;
    lua_pushlstring(L, oneof.data(), oneof.size());
    lua_pushlstring(L, field.name.data(), field.name.size());
    lua_rawset(L, frame.table);
  }
}

void MessageDecoder::DecodeMessageField(Frame& frame, const Field& field, WireReader& reader, int depth) {
  // A message field seen again merges into the value already decoded, as protobuf does.
  const std::size_t index = frame.type.IndexOf(field);
  // A clear bit in a fresh table proves the field absent and saves the lookup; in the other cases
  // the table has to be asked.
  const bool mayBeSet = !frame.fresh || index >= 64 || frame.Seen(index);
  PushFieldName(L, names_, field);
  const int table = frame.top() + 2;
  bool fresh = true;
  if (mayBeSet) {
    // The lookup replaces its key, so it works on a copy and the name stays below for the rawset
    // at the end. A value that is not a table is dropped and decoded afresh.
    lua_pushvalue(L, -1);
    fresh = lua_rawget(L, frame.table) != LUA_TTABLE;
    if (fresh) lua_pop(L, 1);
  }
  // The type may be unloaded here; PushNewTable takes null, and DecodeSubMessage throws before it
  // reads the value.
  if (fresh) PushNewTable(field.resolved);
  DecodeSubMessage(field, reader, table, fresh, depth);
  // Needed for a merged table too, since the hook may have put another value in its slot.
  lua_rawset(L, frame.table);
}

int MessageDecoder::PushCurrent(const Frame& frame, const Field& field) {
  PushFieldName(L, names_, field);
  // Raw access, so a default served through a metatable does not count as a value.
  return lua_rawget(L, frame.table);
}

bool MessageDecoder::IsUnset(const Frame& frame, std::size_t index) {
  if (frame.fresh && index < 64) return !frame.Seen(index);
  const bool unset = PushCurrent(frame, frame.type.fields[index]) == LUA_TNIL;
  lua_pop(L, 1);
  return unset;
}

void MessageDecoder::DecodeRepeated(const Field& field, WireType wire, WireReader& reader, int container,
                                    lua_Integer& count, int depth) {
  // The wire type decides, not the schema's packed flag, so both forms are read for a packable
  // type. The bytes 03 01 02 03 of an int32 field are a length and three elements.
  if (wire == WireType::Bytes && IsPackable(field.type)) {
    WireReader packed = reader.Nested(reader.ReadBytes());
    while (!packed.AtEnd()) {
      PushValue(field, packed, container + 1, depth);
      // count refers to the frame's arrayLength, so the next packed run or single element goes on
      // from here.
      lua_rawseti(L, container, ++count);
    }
    return;
  }
  ExpectWire(field, WireTypeOf(field.type), wire, reader);
  PushValue(field, reader, container + 1, depth);
  lua_rawseti(L, container, ++count);
}

void MessageDecoder::DecodeMapEntry(const Field& field, WireReader& reader, int map, int depth) {
  const Type& entry = *field.resolved;
  const Field* keyField = entry.FindField(1);
  const Field* valueField = entry.FindField(2);
  WireReader fields = reader.Nested(reader.ReadBytes());
  // Placeholders for key and value, whose fields may come in either order or not at all. New
  // values land one above them and lua_replace moves them down, so a repeated key or scalar value
  // keeps the last one.
  lua_pushnil(L);
  lua_pushnil(L);
  const int key = map + 1;
  const int value = map + 2;
  while (!fields.AtEnd()) {
    const WireTag tag = fields.ReadTag();
    const Field* target = tag.number == 1 ? keyField : tag.number == 2 ? valueField : nullptr;
    if (target == nullptr) {
      fields.SkipValue(tag.type, tag.number);
      continue;
    }
    ExpectWire(*target, WireTypeOf(target->type), tag.type, fields);
    // A message value given twice within one entry is merged into the first, like a singular
    // message field.
    if (IsMessage(*target) && tag.number == 2 && lua_istable(L, value)) {
      lua_pushvalue(L, value);
      DecodeSubMessage(*target, fields, value + 1, false, depth);
    } else {
      PushValue(*target, fields, value + 1, depth);
    }
    lua_replace(L, tag.number == 1 ? key : value);
  }
  if (keyField == nullptr || valueField == nullptr) {
    lua_pop(L, 2);
    return;
  }
  // Entries may leave out their key or value. The bytes 10 05 hold just field 2 with the varint 5,
  // so the key's default is used with it.
  if (lua_isnil(L, key)) {
    PushDefaultValue(*keyField, value + 1, depth);
    lua_replace(L, key);
  }
  if (lua_isnil(L, value)) {
    PushDefaultValue(*valueField, value + 1, depth);
    lua_replace(L, value);
  }
  lua_rawset(L, map);
}

void MessageDecoder::PushDefaultValue(const Field& field, int at, int depth) {
  if (IsMessage(field)) {
    PushNewTable(field.resolved);
    // Decoding zero bytes sends the new table through FinishMessage, which gives it the defaults
    // of its own type. No hook runs for such a table here. The table must already be at index at.
    if (field.resolved != nullptr) {
      WireReader empty(nullptr, 0);
      DecodeInto(*field.resolved, empty, at, true, depth + 1);
    }
  } else if (!PushFieldDefault(L, state_, field, true)) {
    // Callers count on one pushed value, so a field without a default gives nil.
    lua_pushnil(L);
  }
}

void MessageDecoder::PushValue(const Field& field, WireReader& reader, int at, int depth) {
  if (IsMessage(field)) {
    PushNewTable(field.resolved);
    DecodeSubMessage(field, reader, at, true, depth);
  } else {
    PushScalar(field, reader);
  }
}

void MessageDecoder::DecodeSubMessage(const Field& field, WireReader& reader, int table, bool fresh, int depth) {
  const Type& type = MessageTypeOf(field, reader);
  // The outer reader passes the whole value here, so what follows does not depend on how the
  // nested bytes are read.
  WireReader nested = reader.Nested(reader.ReadBytes());
  DecodeInto(type, nested, table, fresh, depth + 1);
  RunHook(type);
}

void MessageDecoder::PushScalar(const Field& field, WireReader& reader) {
  const Int64Mode mode = state_.options.int64Mode;
  switch (field.type) {
    case FieldType::Double: lua_pushnumber(L, std::bit_cast<double>(reader.ReadFixed64())); return;
    case FieldType::Float: lua_pushnumber(L, static_cast<lua_Number>(std::bit_cast<float>(reader.ReadFixed32()))); return;
    case FieldType::Int64: PushInt64(L, static_cast<std::int64_t>(reader.ReadVarint()), mode); return;
    case FieldType::UInt64: PushUInt64(L, reader.ReadVarint(), mode); return;
    // The cast keeps the low 32 bits, so a sign-extended ten-byte -1 comes out as -1. The varint
    // 4294967295 is also -1 here, but stays 4294967295 for uint32.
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
    // ZigZag puts the sign in the lowest bit: 1 is -1, 2 is 1 and 3 is -2.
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
    // The cache is looked up by number for the name; the cache itself is then taken out from under
    // the name, so one value remains.
    PushTypeCache(L, caches_, *enumType);
    if (lua_rawgeti(L, -1, number) == LUA_TSTRING) {
      lua_remove(L, -2);
    } else {
      // A value the schema does not name stays a number.
      lua_pop(L, 2);
      lua_pushinteger(L, number);
    }
  }
  // Enum hooks get what was pushed, a name or a number, and may replace it.
  if (enumType != nullptr) RunHook(*enumType);
}

bool MessageDecoder::PushContainer(Frame& frame, std::size_t index, StateSlot metatable) {
  const Field& field = frame.type.fields[index];
  // Has to be worked out before the bit is set on the next line, or a first occurrence would look
  // like a second one.
  const bool mayBeSet = !frame.fresh || index >= 64 || frame.Seen(index);
  if (index < 64) frame.seen |= std::uint64_t{1} << index;
  if (mayBeSet) {
    if (PushCurrent(frame, field) == LUA_TTABLE) return false;
    lua_pop(L, 1);
  }
  lua_newtable(L);
  // The state's index is used again long after construction, with more on the stack, so it must
  // count from the bottom.
  lua_getiuservalue(L, stateIndex_, metatable);
  lua_setmetatable(L, -2);
  PushFieldName(L, names_, field);
  lua_pushvalue(L, -2);
  lua_rawset(L, frame.table);
  return true;
}

void MessageDecoder::FinishMessage(Frame& frame, int depth) {
  const Type& type = frame.type;
  DefaultsMode mode = state_.options.defaults;
  // Auto copies defaults into proto3 messages and adds none to others.
  if (mode == DefaultsMode::Auto) mode = type.proto3 ? DefaultsMode::Copy : DefaultsMode::None;
  if (mode == DefaultsMode::Copy) {
    CopyDefaults(frame);
  } else if (mode == DefaultsMode::Metatable) {
    PushDefaultsTable(L, state_, caches_, type);
    lua_setmetatable(L, frame.table);
  }
  // Defaults served by the metatable still put real empty arrays into proto3 messages.
  const bool fillsArrays = mode == DefaultsMode::Copy || (mode == DefaultsMode::Metatable && type.proto3);
  if (fillsArrays || state_.options.decodeDefaultArray) FillContainers(frame);
  if (state_.options.decodeDefaultMessage) FillMessages(frame, depth);
}

void MessageDecoder::CopyDefaults(const Frame& frame) {
  const Type& type = frame.type;
  // A message that had all its defaultable fields needs neither the defaults table nor the loop.
  if (type.SawAllDefaultable(frame.seen)) return;
  PushDefaultsTable(L, state_, caches_, type);
  const int defaults = frame.table + 1;
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const Field& field = type.fields[i];
    // A default for a oneof member would make it look chosen, so those are left out along with
    // containers and messages, which have their own steps.
    if (field.repeated || field.oneofIndex >= 0 || IsMessage(field)) continue;
    if (frame.Seen(i) || !IsUnset(frame, i)) continue;
    PushFieldName(L, names_, field);
    // One copy of the name is used up by the lookup, the other is the key for the rawset. Without
    // a default, settop drops both the name and the nil.
    lua_pushvalue(L, -1);
    if (lua_rawget(L, defaults) == LUA_TNIL) {
      lua_settop(L, defaults);
      continue;
    }
    lua_rawset(L, frame.table);
  }
  lua_settop(L, frame.table);
}

void MessageDecoder::FillContainers(Frame& frame) {
  const Type& type = frame.type;
  if (type.SawAllRepeated(frame.seen)) return;
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const Field& field = type.fields[i];
    // A container seen in the data is there already.
    if (!field.repeated || frame.Seen(i)) continue;
    // In a table the caller passed in, an array or map that is already there is kept, as
    // PushContainer makes one just when it finds none.
    PushContainer(frame, i, IsMap(field) ? kMapMetatable : kArrayMetatable);
    lua_pop(L, 1);
  }
}

void MessageDecoder::FillMessages(const Frame& frame, int depth) {
  const Type& type = frame.type;
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const Field& field = type.fields[i];
    if (field.repeated || !IsMessage(field) || field.oneofIndex >= 0 || field.resolved == nullptr) continue;
    // A type that contains itself gets one level of defaults, not an endless chain.
    if (std::find(fillChain_.begin(), fillChain_.end(), field.resolved) != fillChain_.end()) continue;
    if (!IsUnset(frame, i)) continue;
    // The chain holds the types whose fields are being filled. If A has a field of type A, the
    // outer A pushes itself and fills the field; the inner A then finds A in the chain and leaves
    // its own field unset.
    fillChain_.push_back(&type);
    PushFieldName(L, names_, field);
    // The name is at table + 1, so the default lands at table + 2.
    PushDefaultValue(field, frame.table + 2, depth);
    fillChain_.pop_back();
    lua_rawset(L, frame.table);
  }
}

void MessageDecoder::RunHook(const Type& type) {
  if (hooks_ == 0) return;
  lua_pushlstring(L, type.name.data(), type.name.size());
  if (lua_rawget(L, hooks_) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return;
  }
  // The hook gets a copy, so the value is still there when it returns nil. Other results replace
  // it, false included.
  lua_pushvalue(L, -2);
  lua_call(L, 1, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
  } else {
    lua_replace(L, -2);
  }
}

}  // namespace ashen::pb
