// Decodes protobuf wire bytes into Lua tables by a schema type, as pb.decode does: unknown fields
// skipped, repeated scalars read packed or not, oneof name keys, defaults by the state's options,
// decode hooks. Malformed input throws WireError with the byte offset.
#pragma once

#include <lua.hpp>

#include <vector>

#include "platform/lua/modules/pb/pb_state.h"
#include "platform/lua/modules/pb/schema.h"
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {

class MessageDecoder {
 public:
  // stateIndex: the "pb.State" userdata whose caches and hooks to use.
  MessageDecoder(lua_State* L, const PbState& state, int stateIndex);
  MessageDecoder(const MessageDecoder&) = delete;
  MessageDecoder& operator=(const MessageDecoder&) = delete;

  // Decodes into the table on top of the stack; the type's hook, when runHook, may replace it.
  void DecodeTop(const Type& type, WireReader reader, bool runHook = true);
  // A new table for a message of type (nullptr: unknown), sized for its fields.
  static void PushNewTable(lua_State* L, const Type* type);

 private:
  // One message being decoded: its table, its type's cache table (names) and what was seen.
  struct Frame {
    const Type& type;
    int table;
    int names;
    std::uint64_t seen = 0;              // singular fields decoded, by index, for the first 64
    const Field* openArray = nullptr;    // the repeated field whose array is at names + 1
    lua_Integer arrayLength = 0;
  };

  void DecodeInto(const Type& type, WireReader& reader, int table, int depth);
  void DecodeField(Frame& frame, const Field& field, WireType wire, WireReader& reader, int depth);
  void DecodeRepeated(const Field& field, WireType wire, WireReader& reader, int container, lua_Integer& count,
                      int depth);
  void DecodeMapEntry(const Field& field, WireReader& reader, int map, int depth);
  void PushValue(const Field& field, WireReader& reader, int depth);
  void PushScalar(const Field& field, WireReader& reader);
  void PushEnum(const Field& field, std::int32_t number);
  void DecodeSubMessage(const Field& field, WireReader& reader, int depth);
  void PushDefaultValue(const Field& field, int depth);
  void FinishMessage(const Frame& frame, int depth);
  void CopyDefaults(const Type& type, int table, int names, std::uint64_t seen);
  void FillContainers(const Type& type, int table, int names);
  void FillMessages(const Type& type, int table, int names, int depth);
  void PushContainer(int table, int names, std::size_t fieldIndex, int metatable);
  void RunHook(const Type& type);
  void ExpectWire(const Field& field, WireType expected, WireType got, const WireReader& reader) const;
  const Type& MessageTypeOf(const Field& field, const WireReader& reader) const;

  lua_State* L;
  const PbState& state_;
  int caches_;
  int arrayMetatable_ = 0;
  int mapMetatable_ = 0;
  int hooks_ = 0;
  std::vector<const Type*> fillChain_;  // default sub-messages being filled, against recursion
};

}  // namespace ashen::pb
