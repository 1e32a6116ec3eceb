// FileDescriptorSet reading: files, nested messages and enums, fields, oneofs, map entries,
// packed options and extensions. Unknown descriptor fields are skipped, as the format allows.
#include "platform/lua/modules/pb/descriptor_loader.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {
namespace {

// Field numbers of the descriptor messages that the loader reads.
namespace set { constexpr std::uint32_t kFile = 1; }
namespace file {
constexpr std::uint32_t kPackage = 2, kMessage = 4, kEnum = 5, kExtension = 7, kSyntax = 12;
}
namespace message {
constexpr std::uint32_t kName = 1, kField = 2, kNested = 3, kEnum = 4, kExtension = 6, kOptions = 7,
                        kOneof = 8;
constexpr std::uint32_t kMapEntryOption = 7;
}
namespace field {
constexpr std::uint32_t kName = 1, kExtendee = 2, kNumber = 3, kLabel = 4, kType = 5, kTypeName = 6,
                        kDefault = 7, kOptions = 8, kOneofIndex = 9, kProto3Optional = 17;
constexpr std::uint32_t kPackedOption = 2;
constexpr std::uint64_t kLabelRepeated = 3;
}
namespace enumdesc { constexpr std::uint32_t kName = 1, kValue = 2; }
namespace enumvalue { constexpr std::uint32_t kName = 1, kNumber = 2; }
namespace oneof { constexpr std::uint32_t kName = 1; }

// Nested message declarations deeper than this are refused rather than recursed into.
constexpr int kMaxNesting = 64;

struct ParsedField {
  Field field;
  std::string extendee;
  bool packedOption = false;
  bool packedSet = false;
};

class DescriptorParser {
 public:
  explicit DescriptorParser(std::string_view data) : root_(data) {}

  void Parse() {
    while (!root_.AtEnd()) {
      const WireTag tag = root_.ReadTag();
      if (tag.number == set::kFile) {
        WireReader fileReader = Nested(root_, tag);
        ParseFile(fileReader);
      } else {
        root_.SkipValue(tag.type, tag.number);
      }
    }
  }

  std::vector<std::unique_ptr<Type>> TakeTypes() { return std::move(types_); }
  std::vector<std::pair<std::string, Field>> TakeExtensions() { return std::move(extensions_); }

 private:
  struct FileContext {
    std::string package;
    bool proto3 = false;
  };

  static void Expect(const WireReader& reader, const WireTag& tag, WireType type) {
    if (tag.type != type) {
      throw WireError(reader.Offset(), "descriptor field " + std::to_string(tag.number) +
                                           " has the wrong wire type");
    }
  }
  static WireReader Nested(WireReader& reader, const WireTag& tag) {
    Expect(reader, tag, WireType::Bytes);
    return reader.Nested(reader.ReadBytes());
  }
  static std::string String(WireReader& reader, const WireTag& tag) {
    Expect(reader, tag, WireType::Bytes);
    return std::string(reader.ReadBytes());
  }
  static std::uint64_t Varint(WireReader& reader, const WireTag& tag) {
    Expect(reader, tag, WireType::Varint);
    return reader.ReadVarint();
  }
  [[noreturn]] static void Invalid(const WireReader& reader, const std::string& what) {
    throw WireError(reader.Offset(), what);
  }

  // The syntax field may follow the messages, so the file's records are read in two passes.
  void ParseFile(WireReader reader) {
    FileContext context;
    WireReader scan = reader;
    while (!scan.AtEnd()) {
      const WireTag tag = scan.ReadTag();
      if (tag.number == file::kPackage) {
        context.package = String(scan, tag);
      } else if (tag.number == file::kSyntax) {
        context.proto3 = String(scan, tag) == "proto3";
      } else {
        scan.SkipValue(tag.type, tag.number);
      }
    }
    const std::string scope = context.package.empty() ? "" : "." + context.package;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      if (tag.number == file::kMessage) {
        ParseMessage(Nested(reader, tag), scope, context, 1);
      } else if (tag.number == file::kEnum) {
        ParseEnum(Nested(reader, tag), scope);
      } else if (tag.number == file::kExtension) {
        AddExtension(Nested(reader, tag), context);
      } else {
        reader.SkipValue(tag.type, tag.number);
      }
    }
  }

  void ParseMessage(WireReader reader, const std::string& scope, const FileContext& context, int depth) {
    const std::size_t start = reader.Offset();
    if (depth > kMaxNesting) Invalid(reader, "messages nested too deeply");
    auto type = std::make_unique<Type>();
    type->proto3 = context.proto3;
    std::vector<ParsedField> fields;
    std::vector<std::pair<WireReader, bool>> nested;  // reader, is-enum
    bool mapEntry = false;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      switch (tag.number) {
        case message::kName: type->basename = String(reader, tag); break;
        case message::kField: fields.push_back(ParseField(Nested(reader, tag))); break;
        case message::kNested: nested.emplace_back(Nested(reader, tag), false); break;
        case message::kEnum: nested.emplace_back(Nested(reader, tag), true); break;
        case message::kExtension: AddExtension(Nested(reader, tag), context); break;
        case message::kOptions: mapEntry = ParseFlag(Nested(reader, tag), message::kMapEntryOption); break;
        case message::kOneof: type->oneofs.push_back(Oneof{ParseName(Nested(reader, tag), oneof::kName), false}); break;
        default: reader.SkipValue(tag.type, tag.number);
      }
    }
    if (type->basename.empty()) Invalid(reader, "message without a name at offset " + std::to_string(start + 1));
    type->name = scope + "." + type->basename;
    type->kind = mapEntry ? TypeKind::Map : TypeKind::Message;
    for (ParsedField& parsed : fields) {
      FinishField(parsed, context, reader);
      if (parsed.field.oneofIndex >= static_cast<int>(type->oneofs.size())) {
        Invalid(reader, "field '" + parsed.field.name + "' names a missing oneof");
      }
      if (parsed.field.proto3Optional && parsed.field.oneofIndex >= 0) {
        type->oneofs[static_cast<std::size_t>(parsed.field.oneofIndex)].synthetic = true;
      }
      type->fields.push_back(std::move(parsed.field));
    }
    RequireUniqueFields(*type, reader);
    const std::string innerScope = type->name;
    types_.push_back(std::move(type));
    for (auto& [nestedReader, isEnum] : nested) {
      if (isEnum) {
        ParseEnum(nestedReader, innerScope);
      } else {
        ParseMessage(nestedReader, innerScope, context, depth + 1);
      }
    }
  }

  // Lookups by name and by number, and iteration by name, need both to be unique.
  static void RequireUniqueFields(const Type& type, const WireReader& reader) {
    std::set<std::string_view> names;
    std::set<std::uint32_t> numbers;
    for (const Field& f : type.fields) {
      if (!names.insert(f.name).second || !numbers.insert(f.number).second) {
        Invalid(reader, "field '" + f.name + "' of '" + type.name + "' is defined twice");
      }
    }
  }

  void ParseEnum(WireReader reader, const std::string& scope) {
    auto type = std::make_unique<Type>();
    type->kind = TypeKind::Enum;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      if (tag.number == enumdesc::kName) {
        type->basename = String(reader, tag);
      } else if (tag.number == enumdesc::kValue) {
        type->values.push_back(ParseEnumValue(Nested(reader, tag)));
      } else {
        reader.SkipValue(tag.type, tag.number);
      }
    }
    if (type->basename.empty()) Invalid(reader, "enum without a name");
    type->name = scope + "." + type->basename;
    types_.push_back(std::move(type));
  }

  static EnumValue ParseEnumValue(WireReader reader) {
    EnumValue value;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      if (tag.number == enumvalue::kName) {
        value.name = String(reader, tag);
      } else if (tag.number == enumvalue::kNumber) {
        value.number = static_cast<std::int32_t>(Varint(reader, tag));
      } else {
        reader.SkipValue(tag.type, tag.number);
      }
    }
    if (value.name.empty()) Invalid(reader, "enum value without a name");
    return value;
  }

  static ParsedField ParseField(WireReader reader) {
    ParsedField parsed;
    Field& f = parsed.field;
    std::uint64_t type = 0;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      switch (tag.number) {
        case field::kName: f.name = String(reader, tag); break;
        case field::kExtendee: parsed.extendee = String(reader, tag); break;
        case field::kNumber: {
          const std::uint64_t number = Varint(reader, tag);
          f.number = number > kMaxFieldNumber ? 0 : static_cast<std::uint32_t>(number);
          break;
        }
        case field::kLabel: f.repeated = Varint(reader, tag) == field::kLabelRepeated; break;
        case field::kType: type = Varint(reader, tag); break;
        case field::kTypeName: f.typeName = String(reader, tag); break;
        case field::kDefault:
          f.defaultValue = String(reader, tag);
          f.hasDefault = true;
          break;
        case field::kOptions:
          parsed.packedOption = ParseFlag(Nested(reader, tag), field::kPackedOption, &parsed.packedSet);
          break;
        case field::kOneofIndex: f.oneofIndex = static_cast<int>(static_cast<std::int32_t>(Varint(reader, tag))); break;
        case field::kProto3Optional: f.proto3Optional = Varint(reader, tag) != 0; break;
        default: reader.SkipValue(tag.type, tag.number);
      }
    }
    if (f.name.empty()) Invalid(reader, "field without a name");
    if (f.number == 0 || f.number > kMaxFieldNumber) Invalid(reader, "field '" + f.name + "' has an invalid number");
    if (type == 0 && !f.typeName.empty()) type = static_cast<std::uint64_t>(FieldType::Message);
    if (type == 0 || type > kMaxFieldType) Invalid(reader, "field '" + f.name + "' has an invalid type");
    if (f.oneofIndex < -1) Invalid(reader, "field '" + f.name + "' has an invalid oneof index");
    f.type = static_cast<FieldType>(type);
    if (!f.typeName.empty() && f.typeName.front() != '.') f.typeName.insert(0, 1, '.');
    return parsed;
  }

  static void FinishField(ParsedField& parsed, const FileContext& context, const WireReader& reader) {
    Field& f = parsed.field;
    const bool isRecord = f.type == FieldType::Message || f.type == FieldType::Enum;
    if (isRecord && f.typeName.empty()) Invalid(reader, "field '" + f.name + "' has no type name");
    const bool packable = f.repeated && IsPackable(f.type);
    f.packed = packable && (parsed.packedSet ? parsed.packedOption : context.proto3);
  }

  void AddExtension(WireReader reader, const FileContext& context) {
    ParsedField parsed = ParseField(reader);
    FinishField(parsed, context, reader);
    parsed.field.oneofIndex = -1;
    std::string extendee = parsed.extendee;
    if (!extendee.empty() && extendee.front() != '.') extendee.insert(0, 1, '.');
    extensions_.emplace_back(std::move(extendee), std::move(parsed.field));
  }

  // Reads one boolean option from an options message. found (when given) reports whether the
  // option was present at all.
  static bool ParseFlag(WireReader reader, std::uint32_t number, bool* found = nullptr) {
    bool value = false;
    if (found != nullptr) *found = false;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      if (tag.number == number && tag.type == WireType::Varint) {
        value = reader.ReadVarint() != 0;
        if (found != nullptr) *found = true;
      } else {
        reader.SkipValue(tag.type, tag.number);
      }
    }
    return value;
  }

  static std::string ParseName(WireReader reader, std::uint32_t number) {
    std::string name;
    while (!reader.AtEnd()) {
      const WireTag tag = reader.ReadTag();
      if (tag.number == number) {
        name = String(reader, tag);
      } else {
        reader.SkipValue(tag.type, tag.number);
      }
    }
    if (name.empty()) Invalid(reader, "oneof without a name");
    return name;
  }

  WireReader root_;
  std::vector<std::unique_ptr<Type>> types_;
  std::vector<std::pair<std::string, Field>> extensions_;
};

}  // namespace

LoadResult LoadDescriptorSet(std::string_view data, Schema& schema) {
  DescriptorParser parser(data);
  try {
    parser.Parse();
  } catch (const WireError& error) {
    return LoadResult{false, error.offset() + 1};
  }
  schema.Merge(parser.TakeTypes(), parser.TakeExtensions());
  return LoadResult{true, data.size() + 1};
}

}  // namespace ashen::pb
