// The desktop host's script: per native method, the answers the host sends back (by name, to a
// named scene object, some frames later) and what a typed call returns; the keyboard height and
// the notification permission. The README's "Desktop host script" section documents the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host/native_host.h"

namespace ashen::host {

struct ScriptedAnswer {
  // Empty: the receiver the client registered.
  std::string object;
  std::string method = "OrvNativeBack";
  std::string text;
  std::int32_t delayFrames = 1;
};

struct HostScript {
  std::map<std::string, std::vector<ScriptedAnswer>, std::less<>> answers;
  std::map<std::string, HostValue, std::less<>> returns;
  std::string keyboardHeight = "0";
  bool notificationPermission = true;

  // What the host does without a script: every init of the publisher SDK succeeds.
  static HostScript Default();
  // The script in `text`; the error names the line of the fault.
  static std::variant<HostScript, std::string> Parse(std::string_view text);
  static std::variant<HostScript, std::string> Load(const std::filesystem::path& path);
};

}  // namespace ashen::host
