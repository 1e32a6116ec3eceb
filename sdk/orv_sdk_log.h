// OrvSDKLog: the SDK bridge's own log lines, each starting "OrvSDK : ", filtered by a level.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

class OrvSDKLog {
 public:
  static constexpr std::string_view header = "OrvSDK : ";
  // Long texts are written in pieces of this many characters, each its own line.
  static constexpr std::size_t kPieceLength = 512;

  static std::int32_t level;

  static void SetLevel(std::int32_t newLevel);
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void FullLog(std::string_view message);
};

const lua::ClassInfo& LuaClassOf(const OrvSDKLog*);

}  // namespace ashen
