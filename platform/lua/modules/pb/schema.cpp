// Type lookup, merging and field resolution for the pb schema.
#include "platform/lua/modules/pb/schema.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace ashen::pb {
namespace {
// Field numbers up to this bound are looked up by index; sparse higher numbers by binary search.
constexpr std::uint32_t kDenseFieldLimit = 256;

// Numbers for field names, shared by the schemas of every Lua state (loads in any thread add
// names), so that Lua-side caches can keep name strings by number. The list only grows: a number,
// once given, stands for its name for good.
class FieldNameIds {
 public:
  static std::uint32_t Of(std::string_view name) {
    const std::lock_guard lock(mutex_);
    return ids_.try_emplace(std::string(name), static_cast<std::uint32_t>(ids_.size() + 1)).first->second;
  }

 private:
  static inline std::mutex mutex_;
  static inline std::unordered_map<std::string, std::uint32_t> ids_;
};
}  // namespace

bool IsPackable(FieldType type) {
  const WireType wire = WireTypeOf(type);
  return wire != WireType::Bytes && wire != WireType::GroupStart;
}

const char* FieldTypeName(FieldType type) {
  static const char* const names[] = {"!",      "double",  "float",   "int64",    "uint64",   "int32",   "fixed64",
                                      "fixed32", "bool",    "string",  "group",    "message",  "bytes",   "uint32",
                                      "enum",   "sfixed32", "sfixed64", "sint32",  "sint64"};
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(names) ? names[index] : "!";
}

const char* WireTypeName(WireType type) {
  static const char* const names[] = {"varint", "64bit", "bytes", "gstart", "gend", "32bit"};
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(names) ? names[index] : "unknown";
}

const Field* Type::FindSparseField(std::uint32_t number) const {
  const auto it = std::lower_bound(fields.begin(), fields.end(), number,
                                   [](const Field& f, std::uint32_t n) { return f.number < n; });
  return it != fields.end() && it->number == number ? &*it : nullptr;
}

const Field* Type::FindField(std::string_view fieldName) const {
  for (const Field& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

const EnumValue* Type::FindValue(std::string_view valueName) const {
  for (const EnumValue& value : values) {
    if (value.name == valueName) return &value;
  }
  return nullptr;
}

const EnumValue* Type::FindValue(std::int64_t number) const {
  // Of the names an aliased number has, the one declared last.
  const auto it = std::find_if(values.rbegin(), values.rend(), [number](const EnumValue& v) { return v.number == number; });
  return it == values.rend() ? nullptr : &*it;
}

void Type::IndexFields() {
  std::stable_sort(fields.begin(), fields.end(),
                   [](const Field& a, const Field& b) { return a.number < b.number; });
  // A later definition of the same number (an extension loaded twice) replaces the earlier one.
  auto last = std::unique(fields.rbegin(), fields.rend(),
                          [](const Field& a, const Field& b) { return a.number == b.number; });
  fields.erase(fields.begin(), last.base());
  defaultable_ = repeated_ = 0;
  defaultableKnown_ = repeatedKnown_ = true;
  for (Field& f : fields) f.nameId = FieldNameIds::Of(f.name);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const bool defaultable = !f.repeated && f.oneofIndex < 0 && f.type != FieldType::Message && f.type != FieldType::Group;
    if (i >= 64) {
      defaultableKnown_ = defaultableKnown_ && !defaultable;
      repeatedKnown_ = repeatedKnown_ && !f.repeated;
      continue;
    }
    if (defaultable) defaultable_ |= std::uint64_t{1} << i;
    if (f.repeated) repeated_ |= std::uint64_t{1} << i;
  }
  byNumber_.clear();
  const std::uint32_t highest = fields.empty() ? 0 : fields.back().number;
  if (highest >= kDenseFieldLimit) return;
  byNumber_.assign(highest + 1, -1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    byNumber_[fields[i].number] = static_cast<std::int32_t>(i);
  }
}

Schema::Schema(const Schema& other) : extensions_(other.extensions_), nextSlot_(other.nextSlot_) {
  types_.reserve(other.types_.size());
  for (const auto& [key, type] : other.types_) {
    types_.emplace(key, std::make_unique<Type>(*type));
  }
  ResolveFields();
}

std::string_view Schema::Key(std::string_view name) {
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  return name;
}

const Type* Schema::Find(std::string_view name) const {
  const auto it = types_.find(Key(name));
  return it == types_.end() ? nullptr : it->second.get();
}

Type* Schema::FindMutable(std::string_view name) {
  const auto it = types_.find(Key(name));
  return it == types_.end() ? nullptr : it->second.get();
}

void Schema::Merge(std::vector<std::unique_ptr<Type>> types,
                   std::vector<std::pair<std::string, Field>> extensions) {
  std::vector<Type*> extended;
  for (auto& type : types) {
    Renumber(*type);
    type->IndexFields();
    Type* added = type.get();
    types_.insert_or_assign(std::string(Key(added->name)), std::move(type));
    if (extensions_.contains(Key(added->name))) extended.push_back(added);
  }
  for (auto& [extendee, field] : extensions) {
    RecordExtension(extendee, std::move(field));
    if (Type* target = FindMutable(extendee)) extended.push_back(target);
  }
  std::sort(extended.begin(), extended.end());
  extended.erase(std::unique(extended.begin(), extended.end()), extended.end());
  for (Type* target : extended) ApplyExtensions(*target);
  ResolveFields();
}

void Schema::RecordExtension(std::string_view extendee, Field field) {
  std::vector<Field>& fields = extensions_[std::string(Key(extendee))];
  std::erase_if(fields, [&field](const Field& f) { return f.number == field.number; });
  fields.push_back(std::move(field));
}

void Schema::ApplyExtensions(Type& target) {
  if (target.kind != TypeKind::Message) return;
  for (const Field& field : extensions_.find(Key(target.name))->second) {
    // An extension may not shadow a field of another number under the same name.
    const Field* sameName = target.FindField(std::string_view(field.name));
    if (sameName != nullptr && sameName->number != field.number) continue;
    target.fields.push_back(field);
  }
  target.IndexFields();
  Renumber(target);
}

void Schema::Remove(std::string_view name) {
  const auto it = types_.find(Key(name));
  if (it == types_.end()) return;
  types_.erase(it);
  if (const auto extended = extensions_.find(Key(name)); extended != extensions_.end()) extensions_.erase(extended);
  ResolveFields();
}

void Schema::RemoveField(Type& type, const Field& field) {
  if (const auto extended = extensions_.find(Key(type.name)); extended != extensions_.end()) {
    std::erase_if(extended->second, [&field](const Field& f) { return f.number == field.number; });
  }
  type.fields.erase(type.fields.begin() + static_cast<std::ptrdiff_t>(type.IndexOf(field)));
  type.IndexFields();
  Renumber(type);
}

const Type* Schema::Next(std::string_view name) const {
  auto it = types_.begin();
  if (!name.empty()) {
    it = types_.find(Key(name));
    if (it == types_.end()) return nullptr;
    ++it;
  }
  return it == types_.end() ? nullptr : it->second.get();
}

void Schema::ResolveFields() {
  for (auto& entry : types_) {
    for (Field& field : entry.second->fields) {
      field.resolved = field.typeName.empty() ? nullptr : Find(field.typeName);
    }
  }
}

}  // namespace ashen::pb
