#include "hotupdate/check_answer.h"

#include "hotupdate/update_type.h"
#include "platform/codec/json.h"
#include "resource/util.h"

namespace ashen {
namespace {

std::optional<std::string> memberText(const codec::Json& answer, const char* name) {
  const auto member = answer.find(name);
  if (member == answer.end() || member->is_null()) return std::nullopt;
  if (member->is_string()) return member->get<std::string>();
  if (member->is_number() || member->is_boolean()) return member->dump();
  return std::nullopt;
}

}  // namespace

std::optional<CheckAnswer> CheckAnswer::Parse(std::string_view text) {
  const auto json = codec::ParseJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  const auto updateType = memberText(*json, "UpdateType");
  const auto target = memberText(*json, "target");
  const auto isWhiteDevice = memberText(*json, "isWhiteDevice");
  const auto updateNumber = updateType ? Util::Int(*updateType) : std::nullopt;
  if (!updateNumber || !target || !isWhiteDevice) return std::nullopt;
  return CheckAnswer{*updateNumber,
                     *target,
                     *isWhiteDevice,
                     memberText(*json, "race"),
                     memberText(*json, "serverId"),
                     memberText(*json, "server"),
                     memberText(*json, "preDownload"),
                     memberText(*json, "country")};
}

bool CheckAnswer::HasKnownUpdateType() const {
  return updateType >= static_cast<std::int32_t>(UpdateType::NoUpdate) &&
         updateType <= static_cast<std::int32_t>(UpdateType::HotUpdate);
}

}  // namespace ashen
