// Encodes Lua tables into protobuf wire bytes by a schema type, as pb.encode does: keys that are
// not fields ignored, proto3 zero values left out unless asked for, packed repeated fields, maps,
// encode hooks. A value that does not fit its field raises a Lua error naming the field.
#pragma once

#include <lua.hpp>

#include <set>
#include <string>

#include "platform/lua/modules/pb/pb_buffer.h"
#include "platform/lua/modules/pb/pb_state.h"
#include "platform/lua/modules/pb/schema.h"

namespace ashen::pb {

class MessageEncoder {
 public:
  MessageEncoder(lua_State* L, const PbState& state, int stateIndex, Buffer& out);
  MessageEncoder(const MessageEncoder&) = delete;
  MessageEncoder& operator=(const MessageEncoder&) = delete;

  // Appends the message whose table is at index.
  void EncodeMessage(const Type& type, int index);
  // Appends one field (tag and value) whose value is at index; what pb.pack does per value.
  void EncodeField(const Type& type, const Field& field, int index);

 private:
  void EncodeBody(const Type& type, int table, int depth);
  void EncodeFieldAt(const Type& type, const Field& field, int value, int depth);
  void EncodeRepeated(const Field& field, int array, int depth);
  void EncodeMap(const Field& field, int map, int depth);
  // Whether a map key at index is of the key field's own Lua type, which needs no conversion.
  bool IsNativeKey(const Field& keyField, int key) const;
  // Pushes the native key that a converted key stands for.
  void PushNativeKey(const Field& keyField, int key);
  // Raises when the converted key just written at keyAt makes a second entry for one key.
  void CheckConvertedKey(const Field& field, const Field& keyField, int map, int key, std::size_t keyAt,
                         std::set<std::string>& convertedKeys);
  void EncodeNested(const Type& type, int value, int depth);
  // Writes the value alone (no tag). Returns false when it is the zero value, which proto3 skips.
  bool WriteValue(const Field& field, int value, int depth);
  bool WriteValueAt(const Field& field, int value, int depth);
  std::int64_t CheckInteger(const Field& field, int value);
  std::int32_t CheckEnum(const Field& field, int value);
  std::string_view CheckBytes(const Field& field, int value);
  lua_Number CheckNumber(const Field& field, int value);
  // Replaces the value at index by the encode hook's result for type, if any.
  int ApplyHook(const Type& type, int value);
  [[noreturn]] void Fail(const Field& field, int value, const char* expected);

  lua_State* L;
  const PbState& state_;
  int caches_;
  int hooks_ = 0;
  Buffer& out_;
};

}  // namespace ashen::pb
