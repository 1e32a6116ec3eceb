#include "platform/codec/json.h"

namespace ashen::codec {

std::optional<Json> ParseJson(std::string_view text) {
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) return std::nullopt;
  return document;
}

}  // namespace ashen::codec
