// Encodes Lua tables into protobuf wire bytes by a schema type, as pb.encode does: keys that are
// not fields ignored, proto3 zero values left out unless asked for, packed repeated fields, maps,
// encode hooks. A value that does not fit its field raises a Lua error naming the field.
#pragma once

#include <lua.hpp>

#include <set>
#include <string>

#include "platform/lua/modules/pb/lua_stack.h"
#include "platform/lua/modules/pb/pb_buffer.h"
#include "platform/lua/modules/pb/pb_state.h"
#include "platform/lua/modules/pb/schema.h"

namespace ashen::pb {

class MessageEncoder {
 public:
  // stateIndex: the "pb.State" userdata whose caches and hooks to use. top and limit describe the
  // stack as StackTop takes them; the encoder pushes above top and leaves its values there, for
  // the C function that called it to drop on return.
  MessageEncoder(lua_State* L, const PbState& state, int stateIndex, Buffer& out, int top, int limit);
  MessageEncoder(const MessageEncoder&) = delete;
  MessageEncoder& operator=(const MessageEncoder&) = delete;

  // Appends the message whose table is at index (absolute). Leaves room for one more value.
  void EncodeMessage(const Type& type, int index);
  // Appends one field (tag and value) whose value is at index (absolute); what pb.pack does per
  // value. Leaves the stack as it found it.
  void EncodeField(const Type& type, const Field& field, int index);

 private:
  // Values read from tables stay on the stack until the loop that reads them moves on, which
  // saves a pop per value; the loops over elements and entries drop them.
  void EncodeBody(const Type& type, int table, int depth);
  void EncodeInFieldOrder(const Type& type, int table, int depth);
  void EncodeByTraversal(const Type& type, int table, int depth);
  // Pushes table[field's name] without metamethods and gives its Lua type.
  int PushFieldValue(int table, const Field& field);
  void EncodeFieldAt(const Type& type, const Field& field, int value, int luaType, int depth);
  void EncodeRepeated(const Field& field, int array, int depth);
  // Calls visit(index, luaType) for array[1], array[2], ... up to the first nil.
  template <typename Visit>
  void ForEachElement(int array, Visit&& visit);
  void EncodeMap(const Field& field, int map, int depth);
  // Whether a map key at index is of the key field's own Lua type, which needs no conversion.
  bool IsNativeKey(const Field& keyField, int luaType, int key) const;
  // Pushes the native key that a converted key stands for.
  void PushNativeKey(const Field& keyField, int key);
  // Raises when the converted key just written at keyAt makes a second entry for one key.
  void CheckConvertedKey(const Field& field, const Field& keyField, int map, int key, std::size_t keyAt,
                         std::set<std::string>& convertedKeys);
  void EncodeNested(const Type& type, int value, int luaType, int depth);
  // Writes the value alone (no tag). Returns false when it is the zero value, which proto3 skips.
  bool WriteValue(const Field& field, int value, int luaType, int depth);
  std::int64_t CheckInteger(const Field& field, int value, int luaType);
  std::int32_t CheckEnum(const Field& field, int value, int luaType);
  std::string_view CheckBytes(const Field& field, int value, int luaType);
  lua_Number CheckNumber(const Field& field, int value);
  // The index of the encode hook's result for type, pushed, or value itself when there is none.
  int ApplyHook(const Type& type, int value);
  [[noreturn]] void Fail(const Field& field, int value, const char* expected);

  lua_State* L;
  const PbState& state_;
  StackTop stack_;
  int names_ = 0;
  int caches_ = 0;
  int hooks_ = 0;
  Buffer& out_;
};

}  // namespace ashen::pb
