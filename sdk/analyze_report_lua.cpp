// The Lua surface of AnalyzeReport: the sends Lua makes itself.
#include "sdk/analyze_report.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

void trackNetState(const std::string& stepName, const std::string& failedUrl, const std::string& failedUrlParameter,
                   std::int32_t failedCode, const std::string& failedDesc) {
  AnalyzeReport::TrackNetState(stepName, failedUrl, failedUrlParameter, failedCode, failedDesc);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const AnalyzeReport*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&AnalyzeReport::RawSend>("RawSend"),
      lua::Function<lua::Pick<void(std::int32_t)>(&AnalyzeReport::TrackLoss), lua::Pick<void(std::int32_t, const std::string&)>(&AnalyzeReport::TrackLoss)>("TrackLoss"),
      lua::Function<&trackNetState>("TrackNetState"),
      lua::Function<&AnalyzeReport::TrackEvent>("TrackEvent"),
      lua::Function<&AnalyzeReport::NeedTrack>("NeedTrack"),
      lua::Function<&AnalyzeReport::CleanCache>("CleanCache"),
  };
  static constexpr lua::ClassInfo kClass{"AnalyzeReport", kMembers};
  return kClass;
}

}  // namespace ashen
