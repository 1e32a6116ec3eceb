// CheckAnswer: the gate's answer to an update check, read from its JSON text. Every member is
// taken as text (a JSON number as its decimal digits); the gate always sends "UpdateType",
// "target" and "isWhiteDevice", and an answer without them, or whose update type is not a
// number, is no answer at all. An update type outside UpdateType's values is an answer, but not
// one the client can act on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ashen {

struct CheckAnswer {
  std::int32_t updateType = 0;
  std::string target;
  std::string isWhiteDevice;
  std::optional<std::string> race;
  std::optional<std::string> serverId;
  std::optional<std::string> server;
  std::optional<std::string> preDownload;
  std::optional<std::string> country;

  // None when the text is not a JSON object with the three required members.
  static std::optional<CheckAnswer> Parse(std::string_view text);

  bool HasKnownUpdateType() const;
};

}  // namespace ashen
