/*
 * Prefixes the SDK's messages and passes them to the common log when the shared level lets them
 * through.
 */
#include "sdk/orv_sdk_log.h"

#include <exception>
#include <string>

#include "base/log.h"

namespace ashen {

// 1 lets all three kinds through, 2 drops plain messages, 3 keeps errors only, and 4 or more
// silences the three.
std::int32_t OrvSDKLog::level = 1;

void OrvSDKLog::SetLevel(std::int32_t newLevel) { level = newLevel; }

void OrvSDKLog::Log(std::string_view message) {
  // The ashen:: is needed: inside this class a bare Log names the member function.
  if (level <= 1) ashen::Log::Info(std::string(header) + std::string(message));
}

void OrvSDKLog::LogWarning(std::string_view message) {
  if (level <= 2) ashen::Log::Warning(std::string(header) + std::string(message));
}

void OrvSDKLog::LogError(std::string_view message) {
  if (level <= 3) ashen::Log::Error(std::string(header) + std::string(message));
}

// Ignores the level. 1300 characters make lines of 512, 512 and 276; an empty message writes none.
void OrvSDKLog::FullLog(std::string_view message) {
  try {
    for (std::size_t at = 0; at < message.size(); at += kPieceLength) {
      ashen::Log::Info(std::string(header) + std::string(message.substr(at, kPieceLength)));
    }
  } catch (const std::exception& error) {
    ashen::Log::Warning(std::string(header) + error.what());
  }
}

}  // namespace ashen
