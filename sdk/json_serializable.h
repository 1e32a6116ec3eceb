// The SDK's JSON records. C++ has no reflection, so each record type declares its JSON fields in
// one table: the property's name, its JSON key (JsonProp) and the member, whose type picks the
// converter. Members are optionals: an unset one is left out of the output. Fill takes the keys
// it knows from a JSON object, converting each value to the member's type; a value that does not
// convert leaves the member unset with one OrvSDKLog line, and the next field goes on.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/json.h"

namespace ashen {

class JsonSerializable;

// Marks a member as a JSON field with this key.
struct JsonProp {
  std::string_view Name;
};

// One row of a record type's field table.
struct JsonField {
  std::string_view property;
  JsonProp prop;
  // The member as JSON, nested records keyed by JsonProp names or not; none when unset.
  std::optional<codec::Json> (*read)(const JsonSerializable& record, bool byKey);
  // Converts and stores the value; the failure's message, empty on success.
  std::string (*write)(JsonSerializable& record, const codec::Json& value);
};

class JsonSerializable {
 public:
  virtual ~JsonSerializable() = default;

  // `json` must be a JSON object; anything else is the caller's error (std::invalid_argument:
  // "json cannot be null" for null, "we take Dictionary<string,object> only" for other kinds).
  void Fill(const codec::Json& json);
  // The text parsed, then filled; a text that is not JSON is null.
  void Fill(std::string_view text);

  // Keyed by property names / by JsonProp names.
  codec::Json JsonDict() const { return Dict(false); }
  codec::Json NamedJsonDict() const { return Dict(true); }
  codec::Json Dict(bool byKey) const;
  std::string ToString() const { return NamedJsonDict().dump(); }
  std::string ToJsonString() const { return JsonDict().dump(); }

  virtual std::span<const JsonField> JsonFields() const = 0;
};

// The per-type facts, computed at compile time instead of cached on first use: a type's field
// table, and its construction from one value (a JSON object fills a new record).
class JsonInfo {
 public:
  template <typename Record>
  static std::span<const JsonField> Fields() {
    return Record::kJsonFields;
  }
  template <typename Record>
  static std::optional<Record> Construct(const codec::Json& value) {
    if (!value.is_object()) return std::nullopt;
    Record record;
    record.Fill(value);
    return record;
  }
};

namespace json_field {

// Converters by member type. Each returns the failure's message, empty on success.
std::string Convert(const codec::Json& value, std::int32_t& out);
std::string Convert(const codec::Json& value, std::string& out);
std::string Convert(const codec::Json& value, std::map<std::string, std::string>& out);
template <typename Record>
  requires std::derived_from<Record, JsonSerializable>
std::string Convert(const codec::Json& value, Record& out) {
  auto built = JsonInfo::Construct<Record>(value);
  if (!built) return "a " + std::string(value.type_name()) + " is not a record";
  out = std::move(*built);
  return {};
}
// A list (JsonListProp): each item converted to the element type.
template <typename Element>
std::string Convert(const codec::Json& value, std::vector<Element>& out) {
  if (!value.is_array()) return "a " + std::string(value.type_name()) + " is not a list";
  std::vector<Element> list;
  for (const codec::Json& item : value) {
    Element element{};
    if (std::string failure = Convert(item, element); !failure.empty()) return failure;
    list.push_back(std::move(element));
  }
  out = std::move(list);
  return {};
}

inline codec::Json ToJson(const JsonSerializable& record, bool byKey) { return record.Dict(byKey); }
template <typename Value>
  requires(!std::derived_from<Value, JsonSerializable>)
codec::Json ToJson(const Value& value, bool) {
  return codec::Json(value);
}
template <typename Element>
  requires std::derived_from<Element, JsonSerializable>
codec::Json ToJson(const std::vector<Element>& list, bool byKey) {
  codec::Json out = codec::Json::array();
  for (const Element& element : list) out.push_back(ToJson(element, byKey));
  return out;
}

template <typename Value>
inline constexpr bool kIsList = false;
template <typename Element>
inline constexpr bool kIsList<std::vector<Element>> = true;

template <auto Member>
struct MemberOf;
template <typename Record, typename Value, std::optional<Value> Record::*Member>
struct MemberOf<Member> {
  using RecordType = Record;
  using ValueType = Value;
};

template <auto Member>
std::optional<codec::Json> Read(const JsonSerializable& record, bool byKey) {
  using Of = MemberOf<Member>;
  const auto& field = static_cast<const typename Of::RecordType&>(record).*Member;
  if (!field) return std::nullopt;
  return ToJson(*field, byKey);
}

// A list is only filled while it is still empty.
template <auto Member>
std::string Write(JsonSerializable& record, const codec::Json& value) {
  using Of = MemberOf<Member>;
  auto& field = static_cast<typename Of::RecordType&>(record).*Member;
  typename Of::ValueType converted{};
  if constexpr (kIsList<typename Of::ValueType>) {
    if (field && !field->empty()) return {};
  }
  if (std::string failure = Convert(value, converted); !failure.empty()) return failure;
  field = std::move(converted);
  return {};
}

}  // namespace json_field

// One table row: JsonFieldOf<&Record::Member>("Member", {"key"}).
template <auto Member>
constexpr JsonField JsonFieldOf(std::string_view property, JsonProp prop) {
  return {property, prop, &json_field::Read<Member>, &json_field::Write<Member>};
}

// The account the publisher SDK describes. Its keys are this client's choice: the framework
// itself neither fills nor reads it.
class AccountData final : public JsonSerializable {
 public:
  AccountData() = default;
  explicit AccountData(std::string_view json) { Fill(json); }
  explicit AccountData(const codec::Json& map) { Fill(map); }

  std::optional<std::int32_t> AccountId;
  std::optional<std::vector<std::string>> BindInfos;
  std::optional<std::string> Channel;
  std::optional<std::int32_t> GameId;
  std::optional<std::string> Sign;
  std::optional<std::int32_t> Timestamp;
  std::optional<std::string> UnbindId;

  static const JsonField kJsonFields[];
  std::span<const JsonField> JsonFields() const override;
};

class OrvBaseResult final : public JsonSerializable {
 public:
  std::optional<std::int32_t> Code;
  std::optional<AccountData> Data;
  std::optional<std::int32_t> Message;

  static const JsonField kJsonFields[];
  std::span<const JsonField> JsonFields() const override;
};

}  // namespace ashen
