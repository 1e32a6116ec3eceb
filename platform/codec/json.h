// JSON texts over nlohmann-json, read without exceptions.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace ashen::codec {

using Json = nlohmann::json;

// The parsed document, or none when the text is not valid JSON.
std::optional<Json> ParseJson(std::string_view text);

}  // namespace ashen::codec
