// The message and enum types known to a pb state, built from FileDescriptorSets. Types are kept
// by full name (leading dot); fields refer to their message or enum type by resolved pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lua/modules/pb/wire_format.h"

namespace ashen::pb {

// Numbered as in the descriptor format.
enum class FieldType : std::uint8_t {
  Double = 1, Float = 2, Int64 = 3, UInt64 = 4, Int32 = 5, Fixed64 = 6, Fixed32 = 7, Bool = 8,
  String = 9, Group = 10, Message = 11, Bytes = 12, UInt32 = 13, Enum = 14, SFixed32 = 15,
  SFixed64 = 16, SInt32 = 17, SInt64 = 18,
};
inline constexpr int kMaxFieldType = 18;

enum class TypeKind : std::uint8_t { Message, Enum, Map };

struct Type;

struct Field {
  std::string name;
  std::uint32_t number = 0;
  FieldType type = FieldType::Int32;
  bool repeated = false;
  bool packed = false;           // written packed; reading accepts both forms regardless
  bool hasDefault = false;
  bool proto3Optional = false;
  std::uint32_t nameId = 0;      // the same for a name in every schema of the process, from 1 up
  int oneofIndex = -1;           // into Type::oneofs, -1 when not a oneof member
  std::string typeName;          // full name of the message or enum type, leading dot
  std::string defaultValue;      // the schema's default as text, when hasDefault
  const Type* resolved = nullptr;  // the message or enum type, once loaded
};

struct EnumValue {
  std::string name;
  std::int32_t number = 0;
};

struct Oneof {
  std::string name;
  bool synthetic = false;  // the hidden oneof of a proto3 'optional' field
};

struct Type {
  std::string name;      // ".pkg.Outer.Inner"
  std::string basename;  // "Inner"
  TypeKind kind = TypeKind::Message;
  bool proto3 = false;
  std::uint32_t slot = 0;  // identifies this definition in per-Lua-state caches
  std::vector<Field> fields;  // ascending field number
  std::vector<Oneof> oneofs;
  std::vector<EnumValue> values;

  const Field* FindField(std::uint32_t number) const {
    if (number >= byNumber_.size()) return FindSparseField(number);
    const std::int32_t index = byNumber_[number];
    return index < 0 ? nullptr : &fields[static_cast<std::size_t>(index)];
  }
  const Field* FindField(std::string_view fieldName) const;
  const EnumValue* FindValue(std::string_view valueName) const;
  const EnumValue* FindValue(std::int64_t number) const;  // an aliased number: its last name
  std::size_t IndexOf(const Field& field) const { return static_cast<std::size_t>(&field - fields.data()); }
  // Whether decoding fills this field's default when it is absent: proto3 fields without presence.
  bool FillsDefault(const Field& field) const {
    return proto3 && !field.repeated && field.oneofIndex < 0 && !field.proto3Optional &&
           field.type != FieldType::Message && field.type != FieldType::Group;
  }

  // Rebuilds the number lookup after fields change.
  void IndexFields();
  // Whether a decode that saw these fields (bit i: fields[i]) leaves no singular one that could
  // take a value from the defaults table.
  bool SawAllDefaultable(std::uint64_t seen) const { return defaultableKnown_ && (defaultable_ & ~seen) == 0; }
  // The same for repeated fields (maps too), which decoding gives empty arrays or maps.
  bool SawAllRepeated(std::uint64_t seen) const { return repeatedKnown_ && (repeated_ & ~seen) == 0; }

 private:
  const Field* FindSparseField(std::uint32_t number) const;

  std::vector<std::int32_t> byNumber_;  // dense lookup for small field numbers
  std::uint64_t defaultable_ = 0;       // singular scalar fields outside oneofs, by index
  bool defaultableKnown_ = false;       // false when such a field lies beyond index 63
  std::uint64_t repeated_ = 0;          // repeated fields, by index
  bool repeatedKnown_ = false;          // false when one lies beyond index 63
};

// The wire type a single value of a field type is written with.
inline WireType WireTypeOf(FieldType type) {
  switch (type) {
    case FieldType::Double: case FieldType::Fixed64: case FieldType::SFixed64: return WireType::Fixed64;
    case FieldType::Float: case FieldType::Fixed32: case FieldType::SFixed32: return WireType::Fixed32;
    case FieldType::String: case FieldType::Bytes: case FieldType::Message: return WireType::Bytes;
    case FieldType::Group: return WireType::GroupStart;
    default: return WireType::Varint;
  }
}
// Scalars other than strings and bytes may be packed.
bool IsPackable(FieldType type);
// "int32", "string", "message", ... as in the .proto language.
const char* FieldTypeName(FieldType type);
const char* WireTypeName(WireType type);

inline bool IsMap(const Field& field) { return field.resolved != nullptr && field.resolved->kind == TypeKind::Map; }
// A field whose values are nested records of their own type.
inline bool IsMessage(const Field& field) { return field.type == FieldType::Message; }

class Schema {
 public:
  Schema() = default;
  Schema(const Schema& other);
  Schema& operator=(const Schema&) = delete;

  // Accepts "pkg.Msg" and ".pkg.Msg" alike.
  const Type* Find(std::string_view name) const;
  Type* FindMutable(std::string_view name);

  // Adds or replaces types by name; fields are then resolved against the whole schema.
  // Extensions are kept by the type they extend, whether it is loaded yet or not, and become its
  // fields whenever it is: a type loaded after its extensions, or loaded again, keeps them.
  void Merge(std::vector<std::unique_ptr<Type>> types, std::vector<std::pair<std::string, Field>> extensions);
  // Removing a type or a field also forgets the extensions that would bring it back.
  void Remove(std::string_view name);
  void RemoveField(Type& type, const Field& field);

  // Iteration in a stable order for pb.types(): the type after `name`, or the first for "".
  const Type* Next(std::string_view name) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::string_view Key(std::string_view name);
  void RecordExtension(std::string_view extendee, Field field);
  void ApplyExtensions(Type& target);
  void ResolveFields();
  void Renumber(Type& type) { type.slot = nextSlot_++; }

  // Keyed by the full name without its leading dot, so lookups need no copy.
  std::unordered_map<std::string, std::unique_ptr<Type>, NameHash, std::equal_to<>> types_;
  // Extension fields by the key of the type they extend.
  std::unordered_map<std::string, std::vector<Field>, NameHash, std::equal_to<>> extensions_;
  std::uint32_t nextSlot_ = 1;
};

}  // namespace ashen::pb
