// Decodes protobuf wire bytes into Lua tables by a schema type, as pb.decode does: unknown fields
// skipped, repeated scalars read packed or not, oneof name keys, defaults by the state's options,
// decode hooks. Malformed input throws WireError with the byte offset.
#pragma once

#include <lua.hpp>

#include <vector>

#include "platform/lua/modules/pb/lua_stack.h"
#include "platform/lua/modules/pb/pb_state.h"
#include "platform/lua/modules/pb/schema.h"
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {

class MessageDecoder {
 public:
  // stateIndex: the "pb.State" userdata whose caches and hooks to use. top and limit describe the
  // stack as StackTop takes them.
  MessageDecoder(lua_State* L, const PbState& state, int stateIndex, int top, int limit);
  MessageDecoder(const MessageDecoder&) = delete;
  MessageDecoder& operator=(const MessageDecoder&) = delete;

  // Decodes into the table at index into, or a new one when into is 0, and pushes the result:
  // that table, or what the type's hook (when runHook) gives for it.
  void Decode(const Type& type, WireReader reader, int into, bool runHook);

 private:
  // One message being decoded: its table, what was seen, and the repeated field whose array is
  // open at table + 1. A fresh table was made by this decode and holds nothing but what `seen`
  // records, so whether a field is set there takes no Lua call.
  struct Frame {
    const Type& type;
    int table;
    bool fresh;
    std::uint64_t seen = 0;              // fields decoded, by index, for the first 64
    const Field* openArray = nullptr;
    lua_Integer arrayLength = 0;

    int top() const { return openArray == nullptr ? table : table + 1; }
    bool Seen(std::size_t index) const { return index < 64 && (seen >> index & 1) != 0; }
  };

  // Pushes a new table for a message of type (nullptr: unknown), sized for its fields.
  void PushNewTable(const Type* type);
  void DecodeInto(const Type& type, WireReader& reader, int table, bool fresh, int depth);
  void DecodeField(Frame& frame, const Field& field, WireType wire, WireReader& reader, int depth);
  void DecodeMessageField(Frame& frame, const Field& field, WireReader& reader, int depth);
  void DecodeRepeated(const Field& field, WireType wire, WireReader& reader, int container, lua_Integer& count,
                      int depth);
  void DecodeMapEntry(const Field& field, WireReader& reader, int map, int depth);
  // Pushes a field's value; at is the index it lands at.
  void PushValue(const Field& field, WireReader& reader, int at, int depth);
  void PushScalar(const Field& field, WireReader& reader);
  void PushEnum(const Field& field, std::int32_t number);
  void DecodeSubMessage(const Field& field, WireReader& reader, int table, bool fresh, int depth);
  void PushDefaultValue(const Field& field, int at, int depth);
  // Pushes the field's current value in the frame's table and gives its Lua type.
  int PushCurrent(const Frame& frame, const Field& field);
  bool IsUnset(const Frame& frame, std::size_t index);
  // Pushes the field's array or map, made and set (true) when the table has none yet.
  bool PushContainer(Frame& frame, std::size_t index, StateSlot metatable);
  void FinishMessage(Frame& frame, int depth);
  void CopyDefaults(const Frame& frame);
  void FillContainers(Frame& frame);
  void FillMessages(const Frame& frame, int depth);
  void RunHook(const Type& type);
  void ExpectWire(const Field& field, WireType expected, WireType got, const WireReader& reader) const;
  const Type& MessageTypeOf(const Field& field, const WireReader& reader) const;

  lua_State* L;
  const PbState& state_;
  int stateIndex_;
  StackTop stack_;  // kept at frame boundaries: each frame reserves its room from its table up
  int names_ = 0;
  int caches_ = 0;
  int hooks_ = 0;
  std::vector<const Type*> fillChain_;  // default sub-messages being filled, against recursion
};

}  // namespace ashen::pb
