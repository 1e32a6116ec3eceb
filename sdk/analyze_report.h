// AnalyzeReport: the client's telemetry. Start-up milestones and raw steps go as one JSON record
// each to the gate's dot-log service, signed with the deployment's report secret; events and the
// update flow's network steps go to the tracking channels through the publisher SDK. Every send
// is fire-and-forget on the main thread's web client: nothing waits for it and nothing retries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

class AnalyzeReport {
 public:
  static constexpr std::string_view kDotLogPath = "/sulog/dotlog";
  static constexpr std::int32_t kDotLogTimeoutSeconds = 5;
  // Milestones above this are not start-up milestones and are not reported; up to it a player
  // counts as new.
  static constexpr std::int32_t kLastLaunchMilestone = 20002;
  static constexpr std::int32_t kNewPlayerRange = 10000000;
  static constexpr std::int32_t kOldPlayerRange = 20000000;

  static void RawSend(std::int32_t stepType, const std::string& value, const std::string& stepId);
  static void TrackLoss(std::int32_t id);
  static void TrackLoss(std::int32_t id, const std::string& name);
  static void TrackEvent(std::int32_t id, const std::string& eventName);
  static void TrackNetState(std::string_view stepName, const std::string& failedUrl,
                            const std::string& failedUrlParameter, std::int32_t failedCode,
                            const std::string& failedDesc);
  static bool NeedTrack();
  static void CleanCache();

  // The record RawSend posts for time t (seconds since 1970), its members in the service's order.
  static std::string DotLogRecord(std::int64_t t, std::int32_t stepType, const std::string& value,
                                  const std::string& stepId);
  // Lowercase hexadecimal MD5 of the secret directly followed by t in decimal.
  static std::string Token(std::string_view secret, std::int64_t t);
  // The name of a milestone id; empty for an unknown one.
  static std::string_view UserEventKeyName(std::int32_t id);
};

const lua::ClassInfo& LuaClassOf(const AnalyzeReport*);

}  // namespace ashen
