/*
 * Fills records from JSON and turns them back into it by walking each record type's field table.
 * Fill finds each row's key in the object and hands the value to the row's write function, which
 * picks a Convert overload by the member's type; Dict goes the other way through read. A nested
 * record passes through Fill and Dict again with its own table.
 */
#include "sdk/json_serializable.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "resource/util.h"
#include "sdk/orv_sdk_log.h"

namespace ashen {

// An absent key or a value that fails to convert leaves the member as it was, so a second Fill
// merges into the first.
void JsonSerializable::Fill(const codec::Json& json) {
  // Null would fail the object test too; testing it first gives it its own message, which
  // unparsable text also ends up with.
  if (json.is_null()) throw std::invalid_argument("json cannot be null");
  if (!json.is_object()) throw std::invalid_argument("we take Dictionary<string,object> only");
  for (const JsonField& field : JsonFields()) {
    const auto found = json.find(field.prop.Name);
    if (found == json.end()) continue;
    if (std::string failure = field.write(*this, *found); !failure.empty()) {
      OrvSDKLog::Log(std::string(field.property) + " (\"" + std::string(field.prop.Name) + "\"): " + failure);
    }
  }
}

void JsonSerializable::Fill(std::string_view text) { Fill(codec::ParseJson(text).value_or(codec::Json())); }

codec::Json JsonSerializable::Dict(bool byKey) const {
  codec::Json out = codec::Json::object();
  for (const JsonField& field : JsonFields()) {
    // With Code set to 0 and the rest unset, this gives {"code":0} by key and {"Code":0} by
    // property name.
    if (auto value = field.read(*this, byKey)) out[std::string(byKey ? field.prop.Name : field.property)] = *std::move(value);
  }
  return out;
}

namespace json_field {

// A whole number in range, as a JSON number or its decimal text.
std::string Convert(const codec::Json& value, std::int32_t& out) {
  std::optional<std::int32_t> converted;
  if (value.is_number_integer() || value.is_number_float()) {
    // Every int32 is exact as a double, so nothing in range is lost; 7.0 goes on to Util::Int,
    // while 7.5 leaves converted empty and is reported.
    const double number = value.get<double>();
    if (std::trunc(number) == number) converted = Util::Int(number);
  } else if (value.is_string()) {
    converted = Util::Int(value.get<std::string>());
  }
  if (!converted) return value.dump() + " is not an int32";
  out = *converted;
  return {};
}

std::string Convert(const codec::Json& value, std::string& out) {
  if (value.is_string()) {
    out = value.get<std::string>();
  } else if (value.is_number() || value.is_boolean()) {
    // A number or boolean becomes its JSON text: 12 gives "12" and true gives "true".
    out = value.dump();
  } else {
    return "a " + std::string(value.type_name()) + " is not a string";
  }
  return {};
}

std::string Convert(const codec::Json& value, std::map<std::string, std::string>& out) {
  if (!value.is_object()) return "a " + std::string(value.type_name()) + " is not a map of strings";
  // Built aside, so a bad item halfway through leaves out untouched.
  std::map<std::string, std::string> map;
  for (const auto& [key, item] : value.items()) {
    // Stricter than the string converter above: {"a":1} is refused, not read as "1".
    if (!item.is_string()) return "the value of " + key + " is not a string";
    map[key] = item.get<std::string>();
  }
  out = std::move(map);
  return {};
}

}  // namespace json_field

const JsonField AccountData::kJsonFields[] = {
    JsonFieldOf<&AccountData::AccountId>("AccountId", {"accountId"}),
    JsonFieldOf<&AccountData::BindInfos>("BindInfos", {"bindInfos"}),
    JsonFieldOf<&AccountData::Channel>("Channel", {"channel"}),
    JsonFieldOf<&AccountData::GameId>("GameId", {"gameId"}),
    JsonFieldOf<&AccountData::Sign>("Sign", {"sign"}),
    JsonFieldOf<&AccountData::Timestamp>("Timestamp", {"timestamp"}),
    JsonFieldOf<&AccountData::UnbindId>("UnbindId", {"unbindId"}),
};
std::span<const JsonField> AccountData::JsonFields() const { return kJsonFields; }

// Data is itself a record: a bad field inside it is logged on its own and the rest of Data is
// kept.
const JsonField OrvBaseResult::kJsonFields[] = {
    JsonFieldOf<&OrvBaseResult::Code>("Code", {"code"}),
    JsonFieldOf<&OrvBaseResult::Data>("Data", {"data"}),
    JsonFieldOf<&OrvBaseResult::Message>("Message", {"message"}),
};
std::span<const JsonField> OrvBaseResult::JsonFields() const { return kJsonFields; }

}  // namespace ashen
